/*
 * Finds the kind of a listed file by plain substring search and cuts the access key from its name,
 * without touching the disk. The search texts are built once in the platform's path characters and
 * shared by the kind and cancellation tests. The kind the first test returns is an input of the
 * second.
 */
#include "organize/reconhecer_nome.h"

#include <algorithm>
#include <array>

#include "validation/chave_acesso.h"

namespace ordivax {

namespace {

constexpr std::string_view kProcNFe = "-procNFe.xml";
constexpr std::string_view kProcEvento = "-procEventoNFe.xml";

// The recognition texts in the platform's characters, in the order they are tried.
struct TTextos {
  std::array<TCaminho, 3> sTexto;
  std::array<TTipoDocumento, 3> tipo = {TTipoDocumento::Nota, TTipoDocumento::Cancelamento,
                                        TTipoDocumento::Evento};
  // The lambda widens one char at a time, which is right only for ASCII texts.
  TTextos() {
    const auto nativo = [](std::string_view s) { return TCaminho(s.begin(), s.end()); };
    sTexto[0] = nativo(kProcNFe);
    // The cancellation event, sequence 01, as the issuer's system names it.
    sTexto[1] = nativo("_") + nativo(kEventoCancelamento) + nativo("_01") + nativo(kProcEvento);
    sTexto[2] = nativo(kProcEvento);
    sSubstituicao =
        nativo("_") + nativo(kEventoCancelamentoSubstituicao) + nativo("_01") + nativo(kProcEvento);
  }
  // Kept out of sTexto because a match here leaves the kind at Evento and changes only the answer
  // of CancelaPeloNome.
  TCaminho sSubstituicao;
};

const TTextos& Textos() {
  static const TTextos textos;
  return textos;
}

}  // namespace

std::optional<TTipoDocumento> ReconhecerPeloNome(TTrechoCaminho sCaminho) {
  const TTextos& t = Textos();
  for (std::size_t i = 0; i < t.sTexto.size(); ++i) {
    if (sCaminho.find(t.sTexto[i]) != TTrechoCaminho::npos) {
      return t.tipo[i];
    }
  }
  return std::nullopt;
}

// An absent kind equals neither value, so an unrecognised path gives false whatever it holds.
bool CancelaPeloNome(std::optional<TTipoDocumento> tipo, TTrechoCaminho sCaminho) {
  return tipo == TTipoDocumento::Cancelamento ||
         (tipo == TTipoDocumento::Evento &&
          sCaminho.find(Textos().sSubstituicao) != TTrechoCaminho::npos);
}

std::u16string ChaveDoNome(TTrechoCaminho sNome) {
  const TTrechoCaminho sInicio = sNome.substr(0, kTamanhoChave);
  // Where char is signed, bytes beyond ASCII are negative, hence the test against 0 as well.
  if (std::all_of(sInicio.begin(), sInicio.end(), [](auto c) { return c >= 0 && c < 0x80; })) {
    return std::u16string(sInicio.begin(), sInicio.end());
  }
  // The whole name is converted before cutting, since 44 path characters may be fewer than 44
  // UTF-16 units, and a cut could split a character.
  std::u16string sChave = Utf16DeCaminho(sNome);
  sChave.resize(std::min(sChave.size(), kTamanhoChave));
  return sChave;
}

bool TerminaEm(TTrechoCaminho sNome, std::string_view sExtensao) {
  if (sNome.size() < sExtensao.size()) {
    return false;
  }
  // The size test above keeps this subtraction from wrapping.
  const TTrechoCaminho sFim = sNome.substr(sNome.size() - sExtensao.size());
  for (std::size_t i = 0; i < sExtensao.size(); ++i) {
    auto c = sFim[i];
    // Only the name is lowered: "A.XML" matches ".xml", but a capital in sExtensao would never
    // match.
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
