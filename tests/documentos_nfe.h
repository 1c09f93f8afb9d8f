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

// The recipient of NotaCompleta's notes: a company of CNPJ 99888777000166 in Rio de Janeiro.
std::string DestinatarioPadrao();
// A dest as issuers write it, naming the recipient by sElemento ("CNPJ", "CPF" or
// "idEstrangeiro") with sNumero.
std::string Destinatario(const std::string& sElemento, const std::string& sNumero);

// A note as a real issuer's system writes it: ide, emit, dest (sDest, which may be empty), nItens
// items with their taxes (ICMS, IPI, PIS, COFINS) and the whole of ICMSTot, signed and
// authorised; about 3 KB and 300 bytes an item. iSemente varies the values.
std::string NotaCompleta(const std::string& sChave, int nItens, unsigned iSemente = 0,
                         const std::string& sDest = DestinatarioPadrao());

// Event sTipo (e.g. "110111", a cancellation) number nSequencia of the note sChave, registered
// under sChaveRetorno (empty: the same key).
std::string EventoAutorizado(const std::string& sChave, const std::string& sTipo,
                             int nSequencia = 1, const std::string& sChaveRetorno = {});

// The fields of an inutilização: the request's, and what the answer says of them.
struct TInutilizacaoDeTeste {
  std::string sUF = "35";
  std::string sAno = "26";
  std::string sEmitente = "11222333000181";  // a CNPJ; "000" and a CPF write <CPF>
  std::string sModelo = "55";
  std::string sSerie = "1";
  std::string sDe = "10";
  std::string sAte = "15";
  std::string sTpAmb = "1";
  std::string sCStat = "102";
  std::string sDhRecbto = "2026-07-20T14:30:00-03:00";
  std::string sAteNoRetorno;  // empty: the same as sAte
  std::string sId;            // empty: "ID" and the fields, as the schema builds it
};

// An inutilização with its answer (ProcInutNFe), as the authority's systems write it.
std::string InutilizacaoAceita(const TInutilizacaoDeTeste& d = {});

// Its identifier after "ID": cUF, year, issuer, model, series (3) and the two numbers (9 each).
std::string IdInutilizacao(const TInutilizacaoDeTeste& d = {});

}  // namespace ordivax::teste
