// The texts of the disk layer, exactly as the user sees them (in a report's reasons). Placeholders
// are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_disco {

// A source that is a folder, a device or a pipe, where a file was listed.
inline constexpr std::string_view kNaoArquivoComum = "não é um arquivo comum";
// A target that would not lie below the destination folder: nothing is written.
inline constexpr std::string_view kForaDoDestino = "destino fora da pasta de destino";
// The common system errors (disco/erros_comuns.h).
inline constexpr std::string_view kNaoEncontrado = "arquivo ou pasta não encontrado";
inline constexpr std::string_view kPermissaoNegada = "permissão negada";
inline constexpr std::string_view kDiscoCheio = "disco cheio";
inline constexpr std::string_view kSomenteLeitura = "disco ou pasta somente para leitura";
inline constexpr std::string_view kJaExiste = "já existe";
inline constexpr std::string_view kNaoEhPasta = "não é uma pasta";
inline constexpr std::string_view kEhPasta = "é uma pasta";
inline constexpr std::string_view kNomeLongoDemais = "nome longo demais";
inline constexpr std::string_view kEmUso = "arquivo em uso por outro programa";
// A system error the system has no text for; %1: its number.
inline constexpr std::string_view kErroDoSistema = "erro %1";

}  // namespace ordivax::textos_disco
