// The texts of the window, exactly as the user sees them.
#pragma once

namespace ordivax::textos_janela {

inline constexpr const char* kTitulo = "Ordivax";
inline constexpr const char* kPastaOrigem = "Pasta de Origem";
inline constexpr const char* kPastaDestino = "Pasta de Destino";
inline constexpr const char* kReticencias = "...";
inline constexpr const char* kConverter = "Converter";
inline constexpr const char* kSelecionarEntrada = "Selecionar pasta de entrada dos xmls.";
inline constexpr const char* kSelecionarSaida = "Selecionar pasta de saída dos xmls.";

}  // namespace ordivax::textos_janela
