// Recognition of a listed file by its path: fixed texts found anywhere in it, case-sensitive,
// tried in a fixed order, give the kind of document; the access key is the first 44 characters
// of the file name. Nothing here reads the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disco/caminho.h"
#include "validation/documento_fiscal.h"
#include "validation/especies.h"

namespace ordivax {

// The kind of document by the first recognition text found anywhere in the path: "-procNFe.xml"
// (a note), "_110111_01-procEventoNFe.xml" (its cancellation) or "-procEventoNFe.xml" (another
// event). Every path holding the second also holds the third, so the order matters.
std::optional<TTipoDocumento> ReconhecerPeloNome(TTrechoCaminho sCaminho);

// Whether a file of that kind, by its path, takes its note's number out of use: a cancellation,
// or an event whose path holds "_110112_01-procEventoNFe.xml" (an NFC-e's cancellation by
// substitution, which keeps the ending of any other event).
bool CancelaPeloNome(std::optional<TTipoDocumento> tipo, TTrechoCaminho sCaminho);

// A CT-e, CT-e OS or MDF-e (or one of their events) by its file name's ending, in any letter
// case (Windows tools write ".XML"), the key first as for the NF-e:
//   <chave>-cte.xml, -procCTe.xml, -CTe.xml; <chave>-cteos.xml, -procCTeOS.xml;
//   <chave>-mdfe.xml, -procMDFe.xml;
//   <chave>_<tpEvento>_<nSeqEvento>-procEventoCTe.xml (a CT-e OS's too) and -procEventoMDFe.xml,
//   the tpEvento six digits (110111 is the cancellation);
//   a national NFS-e: <chave50>-nfse.xml, or NFS<chave50>.xml (the key digits and capitals).
// The NF-e's texts are not these (ReconhecerPeloNome is tried first).
struct TNomeDeEspecie {
  TTipoDocumento tipo = TTipoDocumento::Nota;
  TEspecie especie = TEspecie::CTe;
  std::uint32_t iEvento = 0;  // an event's tpEvento
  bool bCancela = false;
};
std::optional<TNomeDeEspecie> ReconhecerEspeciePeloNome(TTrechoCaminho sNome);

// The key of a file recognised by its name: the first 44 characters (UTF-16 code units), or a
// national NFS-e's 50 (after "NFS" when the name begins so); a shorter name whole.
std::u16string ChaveDoNome(TTrechoCaminho sNome, TEspecie especie = TEspecie::NFe);
// The same characters as the name holds them.
TTrechoCaminho TrechoChaveDoNome(TTrechoCaminho sNome, TEspecie especie);

// True when the name ends in sExtensao (".xml", ".zip"), in any letter case.
bool TerminaEm(TTrechoCaminho sNome, std::string_view sExtensao);

}  // namespace ordivax
