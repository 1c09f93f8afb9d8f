// Reads the data of an NF-e or NFC-e (nfeProc, or an NFe alone), or of an event about one
// (procEventoNFe, or an evento alone), from its XML: what the workbook of notes shows. Layouts
// 2.00 (dEmi), 3.10 and 4.00; UTF-8 or ISO-8859-1 (as some issuers' systems still write it).
// This is not recognition: whether a file is a note is settled before (conteudo/ or the name);
// here whatever can be read is read, and what cannot is said in the note's sObservacao.
//
// The document is read with the same XML reader as recognition, with its bounds (size, nesting,
// no DTD, no network). Nothing here throws except on exhausted memory.
#pragma once

#include <string_view>

#include "notas/dados_nota.h"

namespace ordivax::notas {

TDocumentoLido LerDocumento(std::string_view sXml);

// A note whose XML could not be read whole (its sObservacao says why) takes what its access key
// tells where the XML told nothing: the key itself, the model, series, number and issuer. sChave
// is the key the run read (from the name or the content).
void CompletarPelaChave(TDadosNota& nota, std::string_view sChave);

}  // namespace ordivax::notas
