// The texts of the check of the numbering, exactly as the user sees them. Placeholders are %1,
// %2...
#pragma once

#include <string_view>

namespace ordivax::textos_conferencia {

// The check of the numbering: the situations of its lines, and its summary line (%1 series,
// %2 missing numbers, %3 cancelled ones, %4 repeated ones).
inline constexpr std::string_view kEmitidas = "emitidas";
inline constexpr std::string_view kCanceladas = "canceladas";
inline constexpr std::string_view kCancelada = "cancelada";
inline constexpr std::string_view kInutilizadas = "inutilizadas";
inline constexpr std::string_view kFaltando = "faltando";
inline constexpr std::string_view kRepetido = "repetido";
inline constexpr std::string_view kRepetidos = "repetidos";
inline constexpr std::string_view kSerie = "série";
inline constexpr std::string_view kSeries = "séries";
inline constexpr std::string_view kLinhaConferencia = "Conferência: %1, %2, %3, %4";

}  // namespace ordivax::textos_conferencia
