// Why an index of the destination was not used, or not all of it (the summary says it once),
// exactly as the user sees it.
#pragma once

#include <string_view>

namespace ordivax::textos_indice {

inline constexpr std::string_view kNaoEhIndice = "não é um índice";
inline constexpr std::string_view kOutraVersao = "de outra versão";
inline constexpr std::string_view kDanificado = "danificado";
inline constexpr std::string_view kOutraOrigem = "de outra pasta de origem";
inline constexpr std::string_view kIncompleto = "incompleto: uma execução interrompida";

}  // namespace ordivax::textos_indice
