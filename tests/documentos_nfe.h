// Small but faithful NF-e documents for tests and benchmarks: an authorised note (nfeProc with
// the note, its signature and its authorisation protocol) and an event with its protocol
// (procEventoNFe), laid out as the authorities' systems write them: one line, default namespace.
#pragma once

#include <string>

namespace ordivax::teste {

// The note of key sChave with nItens items, authorised under sChaveProtocolo (empty: the same
// key).
std::string NotaAutorizada(const std::string& sChave, const std::string& sChaveProtocolo = {},
                           int nItens = 1);

// Event sTipo (e.g. "110111", a cancellation) number nSequencia of the note sChave, registered
// under sChaveRetorno (empty: the same key).
std::string EventoAutorizado(const std::string& sChave, const std::string& sTipo,
                             int nSequencia = 1, const std::string& sChaveRetorno = {});

}  // namespace ordivax::teste
