// The documents Ordivax organizes and the codes that tell them apart: the model codes an access
// key carries (55 for the NF-e, 65 for the NFC-e), the event type of a cancellation, and the kind
// of a document with the ending its organized copy takes. Recognition by file name and by XML
// content both end in one of these kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "validation/especies.h"

namespace ordivax {

// Characters 21-22 of an access key.
inline constexpr std::u16string_view kModeloNFe = u"55";
inline constexpr std::u16string_view kModeloNFCe = u"65";
inline constexpr int kNumeroModeloNFe = 55;
inline constexpr int kNumeroModeloNFCe = 65;

// tpEvento of the cancellation of a note by its issuer, and of an NFC-e's cancellation by
// substitution (another NFC-e issued in its place): both take the note's number out of use.
inline constexpr std::string_view kEventoCancelamento = "110111";
inline constexpr std::string_view kEventoCancelamentoSubstituicao = "110112";

// cStat of an inutilização the authority has accepted.
inline constexpr std::string_view kInutilizacaoHomologada = "102";
// What follows "ID" in an inutilização's identifier: cUF (2), year (2), CNPJ or CPF (14), model
// (2), series (3), first and last number (9 each).
inline constexpr std::size_t kTamanhoIdInutilizacao = 41;

enum class TTipoDocumento : std::uint8_t {
  Nota,          // an authorised note
  Cancelamento,  // its cancellation event
  Evento,        // any other event about it
  Inutilizacao,  // a range of numbers declared unused
};

// Whether an event's author (its CNPJ, or its CPF; blanks around them allowed) is the issuer a
// key names (its 14 characters: the CNPJ, or "000" and the CPF): a company by its CNPJ's root,
// the first 8 characters (the head office acts for its branches), a person by the whole CPF. Only
// the issuer takes a note's number out of use.
bool AutorEhOEmitente(std::string_view sEmitenteDaChave, std::string_view sCnpjAutor,
                      std::string_view sCpfAutor);

// The ending of an organized copy's name, after the key: "-nfe.xml", "-eve-canc.xml",
// "-eve-cce.xml" or "-inu.xml". Every ending closes with ".xml".
std::u16string_view Terminacao(TTipoDocumento tipo);

// The same for a document of any kind: its kind's own ending for the document ("-cte.xml",
// "-mdfe.xml"...); for an event of a CT-e or an MDF-e, by its tpEvento: "-eve-canc.xml"
// (110111), "-eve-cce.xml" (110110), an MDF-e's encerramento "-eve-enc.xml" (110112) and
// inclusão de condutor "-eve-cond.xml" (110114), any other "-eve-<tpEvento>.xml". The NF-e's
// and the NFC-e's are as above.
std::u16string Terminacao(TTipoDocumento tipo, TEspecie especie, std::uint32_t iEvento);

}  // namespace ordivax
