/*
 * Turns each failure into a mark on the entry's decision plus one line of a bounded list. Falhar,
 * RecusarAssinatura and RegistrarPasta all end in Registrar, which counts every call but keeps
 * only the lines earliest in listing order; Relatorio sorts those into the final text. The shared
 * counters and list take no lock here, so calls must not overlap.
 */
#include "organize/falhas.h"

#include <algorithm>

#include "assinatura/textos.h"
#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::size_t kFalhasListadas = 10;

}  // namespace

void TFalhas::Falhar(std::uint32_t I, const std::string& sMotivo) {
  fRegistro.decisoes[I].situacao = TSituacao::Falhou;
  fRegistro.decisoes[I].iMotivo = fRegistro.IndiceMotivo(sMotivo);
  Registrar(std::uint64_t{I} + 1, fRegistro.arquivos[I], sMotivo);
}

void TFalhas::RecusarAssinatura(std::uint32_t I, const std::string& sMotivo) {
  fRegistro.decisoes[I].situacao = TSituacao::AssinaturaInvalida;
  fRegistro.decisoes[I].iMotivo = fRegistro.IndiceMotivo(sMotivo);
  ++fnRecusadas;
  Registrar(std::uint64_t{I} + 1, fRegistro.arquivos[I],
            std::string(textos_organizacao::kAssinaturaInvalida) + ": " + sMotivo);
  const std::string_view sAc = textos_assinatura::kAcDesconhecida;
  // Only the text before the "%1" placeholder is compared, since the rest of the reason varies.
  // Once set, the flag stays set.
  fbAcDesconhecida = fbAcDesconhecida || sMotivo.starts_with(sAc.substr(0, sAc.find("%1")));
}

void TFalhas::RegistrarPasta(TTrechoCaminho sPasta, const std::string& sMotivo) {
  Registrar(0, sPasta, sMotivo);
}

void TFalhas::Registrar(std::uint64_t iOrdem, TTrechoCaminho sCaminho, const std::string& sMotivo) {
  ++fnTotal;
  // On an empty list this is end(), which is never dereferenced: pior is used only once ten lines
  // are kept. With orders 3 to 12 kept, order 1 replaces 12, while order 40 is only counted.
  auto pior = std::max_element(fPrimeiras.begin(), fPrimeiras.end());
  if (fPrimeiras.size() < kFalhasListadas) {
    fPrimeiras.emplace_back(iOrdem, Utf8DeCaminho(sCaminho) + ": " + sMotivo);
  } else if (iOrdem < pior->first) {
    *pior = {iOrdem, Utf8DeCaminho(sCaminho) + ": " + sMotivo};
  }
}

std::string TFalhas::Relatorio() const {
  auto ordenadas = fPrimeiras;
  std::sort(ordenadas.begin(), ordenadas.end());
  std::string s;
  for (const auto& [iOrdem, sLinha] : ordenadas) {
    s += sLinha + "\n";
  }
  if (fnTotal > ordenadas.size()) {
    // With 13 failures, ten lines are followed by a count of 3.
    s += Formatar(textos_organizacao::kEMais, {std::to_string(fnTotal - ordenadas.size())});
  } else if (!s.empty()) {
    s.pop_back();
  }
  // Once, however many documents an authority not known refused.
  if (fbAcDesconhecida) {
    s += "\n\n" + std::string(textos_assinatura::kComoAtualizarCadeia);
  }
  return s;
}

}  // namespace ordivax
