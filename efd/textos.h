// The texts of the EFD reader, exactly as the user sees them. Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_efd {

inline constexpr std::string_view kNaoEhEfd =
    "não é um arquivo da EFD ICMS/IPI (a primeira linha não é o registro 0000)";
// %1: the line.
inline constexpr std::string_view kNaLinha = "linha %1: %2";
// %1: the record, %2: how many fields the line has, %3: how many it should have.
inline constexpr std::string_view kPoucosCampos = "registro %1 com %2 campos (são %3)";
inline constexpr std::string_view kSemBarra = "a linha não começa com \"|\"";
inline constexpr std::string_view kLinhaVazia = "linha vazia";
inline constexpr std::string_view kLongaDemais = "linha longa demais";
// %1: the field, %2: its text.
inline constexpr std::string_view kNaoNumero = "%1 não é um número: \"%2\"";
inline constexpr std::string_view kNaoData = "%1 não é uma data (ddmmaaaa): \"%2\"";
// %1: the validator's reason.
inline constexpr std::string_view kChaveInvalida = "chave %1 inválida (%2)";
inline constexpr std::string_view kDepoisDoFim = "depois do registro 9999";
inline constexpr std::string_view kSegundaAbertura = "um segundo registro 0000";
inline constexpr std::string_view kSemFim = "arquivo incompleto: sem o registro 9999";
// %1: the count 9999 declares, %2: the lines read.
inline constexpr std::string_view kContagem =
    "arquivo incompleto: o registro 9999 diz %1 linhas e o arquivo tem %2";

}  // namespace ordivax::textos_efd
