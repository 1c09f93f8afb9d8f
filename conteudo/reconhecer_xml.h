// Recognition of an NF-e or NFC-e document by its XML content: an authorised note (nfeProc with
// its protNFe), an event with its protocol (procEventoNFe), or an inutilização the authority
// accepted (ProcInutNFe with its retInutNFe), in the namespace of the national NF-e schemas,
// UTF-8. A CT-e, CT-e OS or MDF-e likewise, in their namespaces (cteProc/CTe/infCte,
// cteOSProc/CTeOS, mdfeProc/MDFe/infMDFe, procEventoCTe and procEventoMDFe), only with their
// protocol's cStat: 100 or 150 for the document, 135, 136 or 155 for an event. The access key is
// read from the content; the key's own validity is left to the access-key validator, as for a key
// read from a file name. An inutilização has no key: its identifier and the range it declares
// unused are read instead.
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

#include "conteudo/leitor_xml.h"
#include "validation/documento_fiscal.h"
#include "validation/especies.h"

namespace ordivax {

// What a recognised document is: the same kinds, and so the same endings, as the recognition
// texts of a name give. nfeProc is a Nota; procEventoNFe a Cancelamento (its tpEvento is
// kEventoCancelamento) or an Evento (any other).
using TDocumentoXml = TTipoDocumento;

// The numbers an accepted inutilização takes out of use, and when it was accepted.
struct TInutilizacaoXml {
  std::string sEmitente;  // the CNPJ, or "000" and the CPF: 14 characters, as in a key
  std::string sModelo;    // "55" or "65"
  std::string sSerie;     // three digits
  std::uint32_t iDe = 0;
  std::uint32_t iAte = 0;
  int iAno = 0;  // of dhRecbto: 2000 to 2099
  int iMes = 0;
};

struct TReconhecimentoXml {
  std::optional<TDocumentoXml> documento;  // absent: not recognised (sMotivo says why)
  // The access key as written in the document; for an inutilização the 41 characters of its
  // identifier after "ID".
  std::string sChave;
  std::string sMotivo;
  // An event that takes its note's number out of use: a cancellation (110111, which is also a
  // Cancelamento) or an NFC-e's cancellation by substitution (110112, an Evento by its ending).
  bool bCancelaNota = false;
  std::optional<TInutilizacaoXml> inutilizacao;  // the range of an Inutilizacao
  // The family: the NF-e's (whose key's model tells the NFC-e), or the CT-e's, the CT-e OS's,
  // the MDF-e's (cteProc, cteOSProc, mdfeProc and their procEvento… wrappers, in their own
  // namespaces).
  TEspecie especie = TEspecie::NFe;
  std::uint32_t iEvento = 0;  // a CT-e's or an MDF-e's event: its tpEvento
};

// An NF-e message is far smaller; a larger file is not parsed.
inline constexpr std::size_t kMaximoXml = std::size_t{1} << 20;

inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// With a companion, the document is read by our own reader (xml::LerXmlProprio) and every event
// of that reading goes to the companion too, before recognition looks at it, so that another job
// needs no reading of its own. Recognition may stop the reading early (a document it refuses);
// the companion's answers stop nothing.
TReconhecimentoXml ReconhecerXml(std::string_view sDocumento,
                                 xml::TReceptorXml* acompanhante = nullptr);

// "XML malformado", and where when it is known: " na linha L, coluna C" or " na linha L".
std::string MotivoMalformado(std::uint32_t iLinha, std::uint32_t iColuna);

}  // namespace ordivax
