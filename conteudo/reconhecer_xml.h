// Recognition of an NF-e or NFC-e document by its XML content: an authorised note (nfeProc with
// its protNFe) or an event with its protocol (procEventoNFe), in the namespace of the national
// NF-e schemas, UTF-8. The access key is read from the content; the key's own validity is left
// to the access-key validator, as for a key read from a file name.
//
// Anything else is refused with one reason in Portuguese. Hostile input costs at most a bounded
// amount of work: documents over kMaximoXml bytes are not parsed, nesting and node counts are
// capped, and no DTD, entity or network access is ever involved. Nothing here throws except on
// exhausted memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "validation/documento_fiscal.h"

namespace ordivax {

// What a recognised document is: the same kinds, and so the same endings, as the recognition
// texts of a name give. nfeProc is a Nota; procEventoNFe a Cancelamento (its tpEvento is
// kEventoCancelamento) or an Evento (any other).
using TDocumentoXml = TTipoDocumento;

struct TReconhecimentoXml {
  std::optional<TDocumentoXml> documento;  // absent: not recognised (sMotivo says why)
  std::string sChave;                      // the access key as written in the document
  std::string sMotivo;
};

// An NF-e message is far smaller; a larger file is not parsed.
inline constexpr std::size_t kMaximoXml = std::size_t{1} << 20;

inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

TReconhecimentoXml ReconhecerXml(std::string_view sDocumento);

}  // namespace ordivax
