// The texts of the disk layer, exactly as the user sees them (in a report's reasons). Placeholders
// are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_disco {

// A source that is a folder, a device or a pipe, where a file was listed.
inline constexpr std::string_view kNaoArquivoComum = "não é um arquivo comum";
// A target that would not lie below the destination folder: nothing is written.
inline constexpr std::string_view kForaDoDestino = "destino fora da pasta de destino";
// A system error the system has no text for; %1: its number.
inline constexpr std::string_view kErroDoSistema = "erro %1";

}  // namespace ordivax::textos_disco
