// Recognition of a listed file by its path: fixed texts found anywhere in it, case-sensitive,
// tried in a fixed order, give the kind of document; the access key is the first 44 characters
// of the file name. Nothing here reads the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "disco/caminho.h"
#include "validation/documento_fiscal.h"

namespace ordivax {

// The kind of document by the first recognition text found anywhere in the path: "-procNFe.xml"
// (a note), "_110111_01-procEventoNFe.xml" (its cancellation) or "-procEventoNFe.xml" (another
// event). Every path holding the second also holds the third, so the order matters.
std::optional<TTipoDocumento> ReconhecerPeloNome(TTrechoCaminho sCaminho);

// Whether a file of that kind, by its path, takes its note's number out of use: a cancellation,
// or an event whose path holds "_110112_01-procEventoNFe.xml" (an NFC-e's cancellation by
// substitution, which keeps the ending of any other event).
bool CancelaPeloNome(std::optional<TTipoDocumento> tipo, TTrechoCaminho sCaminho);

// The first 44 characters (UTF-16 code units) of a file name, the access key of a recognised
// file; a shorter name whole.
std::u16string ChaveDoNome(TTrechoCaminho sNome);

// True when the name ends in sExtensao (".xml", ".zip"), in any letter case.
bool TerminaEm(TTrechoCaminho sNome, std::string_view sExtensao);

}  // namespace ordivax
