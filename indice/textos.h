// Why an index of the destination was not used (the summary says it once), exactly as the user
// sees it.
#pragma once

#include <string_view>

namespace ordivax::textos_indice {

inline constexpr std::string_view kNaoEhIndice = "índice do destino ilegível: não é um índice";
inline constexpr std::string_view kOutraVersao = "índice do destino de outra versão";
inline constexpr std::string_view kDanificado = "índice do destino danificado";
inline constexpr std::string_view kOutraOrigem = "índice do destino de outra pasta de origem";

}  // namespace ordivax::textos_indice
