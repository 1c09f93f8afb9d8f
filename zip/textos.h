// Why an archive or one of its members cannot be read, exactly as the report writes it.
// Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_zip {

// %1: what is wrong with it, one of the k... below.
inline constexpr std::string_view kZipInvalido = "arquivo .zip inválido: %1";
inline constexpr std::string_view kSemFimDoDiretorio =
    "o fim do diretório central não foi encontrado (não é um .zip, ou está cortado)";
inline constexpr std::string_view kDiretorioForaDoArquivo =
    "o diretório central aponta para fora do arquivo";
inline constexpr std::string_view kDiretorioDanificado = "o diretório central está danificado";
inline constexpr std::string_view kZip64Danificado = "o registro ZIP64 está danificado";
inline constexpr std::string_view kVariosVolumes = "o .zip está dividido em vários volumes";

// A member, or an archive, made to exhaust the reader: it inflates beyond what it declares or
// beyond any document, or its members overlap in the file.
inline constexpr std::string_view kSuspeito = "arquivo compactado suspeito";
inline constexpr std::string_view kProtegidoPorSenha = "arquivo protegido por senha";
inline constexpr std::string_view kMetodoNaoSuportado = "método de compressão não suportado";
inline constexpr std::string_view kCorrompido = "arquivo compactado corrompido";

}  // namespace ordivax::textos_zip
