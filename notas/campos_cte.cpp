/*
 * Answers questions about a CT-e from the values a TLeitorCampos has gathered: a text, the party
 * its toma names, its situation. Tomador returns an index into kCaminhos, from which a caller
 * reads CNPJ, CPF and name as three consecutive paths. The document must have been read first,
 * since an absent value simply reads as empty.
 */
#include "notas/campos_cte.h"

#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas::campos_cte {

std::string Valor(const TLeitorCampos& l, std::size_t i) {
  return l.Valor(i).value_or(std::string());
}

std::optional<std::size_t> Tomador(const TLeitorCampos& l) {
  std::string sCodigo = Valor(l, kToma3);
  if (sCodigo.empty()) {
    sCodigo = Valor(l, kToma03);
  }
  if (sCodigo.empty()) {
    sCodigo = Valor(l, kToma4);
  }
  static constexpr std::array<std::size_t, 5> kPartes = {kRemetente, kExpedidor, kRecebedor,
                                                         kDestinatario, kTomador4};
  // Only a single digit from 0 to 4 picks a party: "3" gives kDestinatario. An empty or other code
  // falls through to the CT-e OS group.
  if (sCodigo.size() == 1 && sCodigo[0] >= '0' && sCodigo[0] <= '4') {
    return kPartes[static_cast<std::size_t>(sCodigo[0] - '0')];
  }
  if (l.Presente(kTomadorOS) || l.Presente(kTomadorOS + 1)) {
    return kTomadorOS;
  }
  return std::nullopt;
}

std::string SituacaoCte(const TLeitorCampos& l, const std::string& sChave,
                        const TEventosOutra* eventos) {
  if (Valor(l, kAmbiente) == "2") {
    return std::string(textos_notas::kHomologacao);
  }
  if (eventos != nullptr && eventos->bCancelado) {
    return std::string(textos_notas::kCancelado);
  }
  const std::string sStatus = Valor(l, kStatus);
  // The protocol must carry this key; a cancellation, tested above, holds even without one.
  if (!l.Presente(kStatus) || Valor(l, kChaveProtocolo) != sChave) {
    return std::string(textos_notas::kSemProtocolo);
  }
  if (sStatus == "100" || sStatus == "150") {
    return std::string(textos_notas::kAutorizado);
  }
  if (sStatus == "110" || sStatus == "301" || sStatus == "302" || sStatus == "303") {
    return std::string(textos_notas::kDenegado);
  }
  return Formatar(textos_notas::kRejeitado, {sStatus});
}

}  // namespace ordivax::notas::campos_cte
