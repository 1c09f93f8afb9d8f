/*
 * Tells what a document is from its path or name alone, without opening the file, and cuts the
 * access key out of the name. NF-e notes and events are found by exact-case texts anywhere in the
 * path; the other kinds by the name's ending in any letter case, its length and, for events, the
 * layout between key and ending. The key functions then take the kind found, since an NFS-e key
 * has another length and may follow a prefix.
 */
#include "organize/reconhecer_nome.h"

#include <algorithm>
#include <array>

#include "validation/chave_acesso.h"
#include "validation/chave_nfse.h"

namespace ordivax {

namespace {

constexpr std::string_view kProcNFe = "-procNFe.xml";
constexpr std::string_view kProcEvento = "-procEventoNFe.xml";

// The recognition texts in the platform's characters, in the order they are tried.
struct TTextos {
  std::array<TCaminho, 3> sTexto;
  std::array<TTipoDocumento, 3> tipo = {TTipoDocumento::Nota, TTipoDocumento::Cancelamento,
                                        TTipoDocumento::Evento};
  TTextos() {
    const auto nativo = [](std::string_view s) { return TCaminho(s.begin(), s.end()); };
    sTexto[0] = nativo(kProcNFe);
    // The cancellation event, sequence 01, as the issuer's system names it.
    sTexto[1] = nativo("_") + nativo(kEventoCancelamento) + nativo("_01") + nativo(kProcEvento);
    sTexto[2] = nativo(kProcEvento);
    // Kept out of the table: a cancellation by substitution is recognised as a plain event, and
    // CancelaPeloNome tells it apart by this text.
    sSubstituicao =
        nativo("_") + nativo(kEventoCancelamentoSubstituicao) + nativo("_01") + nativo(kProcEvento);
  }
  TCaminho sSubstituicao;
};

// Built on the first call, once even when threads race for it, and only read afterwards.
const TTextos& Textos() {
  static const TTextos textos;
  return textos;
}

constexpr std::string_view kPrefixoNfse = "nfs";

// "NFS" (in any letter case), a key's 50 characters of digits and capitals, ".xml".
bool NomeNfseComPrefixo(TTrechoCaminho sNome) {
  if (sNome.size() != kPrefixoNfse.size() + kTamanhoChaveNfse + 4 || !TerminaEm(sNome, ".xml")) {
    return false;
  }
  for (std::size_t i = 0; i < kPrefixoNfse.size(); ++i) {
    // Setting bit 0x20 turns an ASCII capital into its small letter ('N', 0x4E, becomes 'n',
    // 0x6E), so kPrefixoNfse must stay in small letters.
    if ((sNome[i] | 0x20) != kPrefixoNfse[i]) {
      return false;
    }
  }
  const TTrechoCaminho sChave = sNome.substr(kPrefixoNfse.size(), kTamanhoChaveNfse);
  return std::all_of(sChave.begin(), sChave.end(),
                     [](auto c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

std::optional<TTipoDocumento> ReconhecerPeloNome(TTrechoCaminho sCaminho) {
  const TTextos& t = Textos();
  // The order decides: a cancellation's path also contains the general event text, which would
  // claim it if tried first.
  for (std::size_t i = 0; i < t.sTexto.size(); ++i) {
    if (sCaminho.find(t.sTexto[i]) != TTrechoCaminho::npos) {
      return t.tipo[i];
    }
  }
  return std::nullopt;
}

bool CancelaPeloNome(std::optional<TTipoDocumento> tipo, TTrechoCaminho sCaminho) {
  return tipo == TTipoDocumento::Cancelamento ||
         (tipo == TTipoDocumento::Evento &&
          sCaminho.find(Textos().sSubstituicao) != TTrechoCaminho::npos);
}

std::optional<TNomeDeEspecie> ReconhecerEspeciePeloNome(TTrechoCaminho sNome) {
  struct TFim {
    std::string_view sFim;
    TTipoDocumento tipo;
    TEspecie especie;
  };
  // Longest first where one ends another ("-cteos.xml" is no "-cte.xml").
  static constexpr TFim kFins[] = {
      {"-proceventocte.xml", TTipoDocumento::Evento, TEspecie::CTe},
      {"-proceventomdfe.xml", TTipoDocumento::Evento, TEspecie::MDFe},
      {"-proccteos.xml", TTipoDocumento::Nota, TEspecie::CTeOS},
      {"-cteos.xml", TTipoDocumento::Nota, TEspecie::CTeOS},
      {"-proccte.xml", TTipoDocumento::Nota, TEspecie::CTe},
      {"-cte.xml", TTipoDocumento::Nota, TEspecie::CTe},
      {"-procmdfe.xml", TTipoDocumento::Nota, TEspecie::MDFe},
      {"-mdfe.xml", TTipoDocumento::Nota, TEspecie::MDFe},
  };
  // The national NFS-e's, whose key is of 50 characters.
  if ((sNome.size() == kTamanhoChaveNfse + 9 && TerminaEm(sNome, "-nfse.xml")) ||
      NomeNfseComPrefixo(sNome)) {
    return TNomeDeEspecie{TTipoDocumento::Nota, TEspecie::NFSe, 0, false};
  }
  // Every one of them ends ".xml" after a key: a shorter name, or another extension, is none.
  if (sNome.size() < kTamanhoChave + 8 || !TerminaEm(sNome, ".xml")) {
    return std::nullopt;
  }
  for (const TFim& f : kFins) {
    if (!TerminaEm(sNome, f.sFim)) {
      continue;
    }
    TNomeDeEspecie r{f.tipo, f.especie, 0, false};
    if (f.tipo == TTipoDocumento::Nota) {
      // The key, then the ending: nothing between them.
      if (sNome.size() != kTamanhoChave + f.sFim.size()) {
        // Each ending in the table starts with its only hyphen, so a name matches at most one and
        // no later entry could fit.
        return std::nullopt;
      }
      return r;
    }
    // <chave>_<tpEvento>_<nSeqEvento>: six digits of type, then a sequence of digits.
    const std::size_t iFim = sNome.size() - f.sFim.size();
    // The 9 is the shortest middle part: '_', six digits, '_' and one sequence digit, as in
    // "_110111_1". Testing the size first keeps the indexing within the name.
    if (sNome.size() < kTamanhoChave + 9 + f.sFim.size() || sNome[kTamanhoChave] != '_' ||
        sNome[kTamanhoChave + 7] != '_') {
      return std::nullopt;
    }
    for (std::size_t i = kTamanhoChave + 1; i < iFim; ++i) {
      if (i != kTamanhoChave + 7 && (sNome[i] < '0' || sNome[i] > '9')) {
        return std::nullopt;
      }
    }
    for (std::size_t i = kTamanhoChave + 1; i < kTamanhoChave + 7; ++i) {
      r.iEvento = r.iEvento * 10 + static_cast<std::uint32_t>(sNome[i] - '0');
    }
    if (r.iEvento == 110111) {
      r.tipo = TTipoDocumento::Cancelamento;
      r.bCancela = true;
    }
    // A CT-e OS's events have the CT-e's names: its key's model tells it.
    if (r.especie == TEspecie::CTe && sNome[20] == '6' && sNome[21] == '7') {
      // The model follows the state (2), year and month (4) and CNPJ (14), hence positions 20 and
      // 21.
      r.especie = TEspecie::CTeOS;
    }
    return r;
  }
  return std::nullopt;
}

TTrechoCaminho TrechoChaveDoNome(TTrechoCaminho sNome, TEspecie especie) {
  if (especie != TEspecie::NFSe) {
    return sNome.substr(0, kTamanhoChave);
  }
  return sNome.substr(NomeNfseComPrefixo(sNome) ? kPrefixoNfse.size() : 0, kTamanhoChaveNfse);
}

// A name shorter than the key gives the characters it has, with no padding and no error.
std::u16string ChaveDoNome(TTrechoCaminho sNome, TEspecie especie) {
  const std::size_t nTamanho = especie == TEspecie::NFSe ? kTamanhoChaveNfse : kTamanhoChave;
  const TTrechoCaminho sInicio = TrechoChaveDoNome(sNome, especie);
  if (std::all_of(sInicio.begin(), sInicio.end(), [](auto c) { return c >= 0 && c < 0x80; })) {
    return std::u16string(sInicio.begin(), sInicio.end());
  }
  // The whole name is converted before it is cut, as cutting native units first could split a
  // character. Starting at the name's beginning suits the prefixed NFS-e form too: its key is all
  // ASCII, so it has already returned above.
  std::u16string sChave = Utf16DeCaminho(sNome);
  sChave.resize(std::min(sChave.size(), nTamanho));
  return sChave;
}

// sExtensao must be in small letters: only the name's A to Z are folded, so a capital in it would
// never match.
bool TerminaEm(TTrechoCaminho sNome, std::string_view sExtensao) {
  if (sNome.size() < sExtensao.size()) {
    return false;
  }
  const TTrechoCaminho sFim = sNome.substr(sNome.size() - sExtensao.size());
  for (std::size_t i = 0; i < sExtensao.size(); ++i) {
    auto c = sFim[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<TCaractereCaminho>(c - 'A' + 'a');
    }
    if (c != static_cast<TCaractereCaminho>(sExtensao[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace ordivax
