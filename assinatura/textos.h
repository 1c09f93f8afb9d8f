// The texts of the signature check, exactly as the user sees them. Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_assinatura {

// Why a document's signature is not its issuer's over what it holds now.
inline constexpr std::string_view kSemAssinatura = "sem assinatura";
inline constexpr std::string_view kConteudoAlterado = "conteúdo alterado depois de assinado";
inline constexpr std::string_view kNaoConfere = "assinatura não confere com o certificado";
// %1: the root (8 characters) of the CNPJ, or the CPF, the certificate was issued to.
inline constexpr std::string_view kOutroCnpj = "certificado de outro CNPJ: %1";
// %1: what is out of the standard.
inline constexpr std::string_view kForaDoPadrao = "assinatura fora do padrão: %1";
inline constexpr std::string_view kProtocolo = "protocolo não corresponde à nota";
inline constexpr std::string_view kSefaz = "assinatura da SEFAZ inválida";

// What kForaDoPadrao names.
inline constexpr std::string_view kReferencia = "referência";
inline constexpr std::string_view kIdDiferente = "Id diferente da chave";
inline constexpr std::string_view kSegundoElemento = "segundo elemento assinado";
inline constexpr std::string_view kTransformacoes = "transformações";
inline constexpr std::string_view kCanonicalizacao = "canonicalização";
inline constexpr std::string_view kAlgoritmoResumo = "algoritmo de resumo";
inline constexpr std::string_view kAlgoritmoAssinatura = "algoritmo de assinatura";
inline constexpr std::string_view kValorIlegivel = "valor em base64 ilegível";
inline constexpr std::string_view kSemCertificado = "sem certificado";
inline constexpr std::string_view kCertificadoIlegivel = "certificado ilegível";
inline constexpr std::string_view kCertificadoSemTitular = "certificado sem CNPJ nem CPF";

}  // namespace ordivax::textos_assinatura
