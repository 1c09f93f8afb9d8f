// The texts of the signature check, exactly as the user sees them. Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_assinatura {

// Why a document's signature is not its issuer's over what it holds now.
inline constexpr std::string_view kSemAssinatura = "sem assinatura";
inline constexpr std::string_view kConteudoAlterado = "conteúdo alterado depois de assinado";
inline constexpr std::string_view kNaoConfere = "assinatura não confere com o certificado";
// %1: the root (8 characters) of the CNPJ, or the CPF, the certificate was issued to; %2: the
// issuer's, which it should have been.
inline constexpr std::string_view kOutroCnpj = "certificado de outro CNPJ: %1 (o do emitente é %2)";
// A file that is no XML at all (a PDF, say), and XML that is no fiscal document.
inline constexpr std::string_view kNaoEhXml = "não é XML";
inline constexpr std::string_view kNaoEhDocumentoFiscal = "não é documento fiscal";
// A national NFS-e whose authority's signature (the national system's or the municipality's,
// over the note it generated or the event it registered) is missing, or does not hold.
inline constexpr std::string_view kSemAssinaturaNfse = "sem a assinatura de quem gerou a NFS-e";
inline constexpr std::string_view kAutoridadeNfse = "assinatura de quem gerou a NFS-e inválida";
// Who generated an NFS-e is known only by its certificate, which any company holds one of: the
// provider's own signature over its DPS (the author's over its request) is what a forger cannot
// make.
inline constexpr std::string_view kSemAssinaturaPrestador =
    "sem a assinatura do prestador na DPS: não há como confirmar quem gerou a NFS-e";
inline constexpr std::string_view kSemAssinaturaAutor =
    "sem a assinatura do autor no pedido do evento: não há como confirmar quem o registrou";
// %1: what is out of the standard.
inline constexpr std::string_view kForaDoPadrao = "assinatura fora do padrão: %1";
// The signer's certificate against ICP-Brasil's authorities.
inline constexpr std::string_view kAutoassinado = "certificado fora da ICP-Brasil: autoassinado";
// %1: the common name of the authority that issued it.
inline constexpr std::string_view kAcDesconhecida =
    "certificado fora da ICP-Brasil: AC desconhecida (%1) — atualize a cadeia";
// %1: the document's date, dd/mm/aaaa.
inline constexpr std::string_view kVencido = "certificado vencido na data do documento (%1)";
inline constexpr std::string_view kCadeiaNaoConfere = "cadeia do certificado não confere";
// A link signed with an algorithm this system's cryptography cannot check.
inline constexpr std::string_view kNaoVerificavel = "cadeia do certificado não verificável";
// %1: the size of the signer's RSA key.
inline constexpr std::string_view kChaveCurta = "chave de %1 bits";
// Said once in a run's summary when a document was refused for an authority not known.
inline constexpr std::string_view kComoAtualizarCadeia =
    "Para conferir certificados de ACs novas, baixe do ITI o arquivo das ACs da ICP-Brasil "
    "(ACcompactado.zip) e informe-o em --cadeia ou em \"Certificados da ICP-Brasil…\"";
// A cancellation whose author is not the note's issuer.
inline constexpr std::string_view kOutroAutor = "evento de outro autor";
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
inline constexpr std::string_view kSegundoProtocolo = "segundo protocolo";
inline constexpr std::string_view kProtocoloForaDoLugar = "protocolo fora do lugar";
inline constexpr std::string_view kSegundoDocumento = "segundo documento";
inline constexpr std::string_view kAssinaturaAMais = "assinatura a mais";
inline constexpr std::string_view kAninhamento = "aninhamento profundo demais";
inline constexpr std::string_view kValoresRepetidos =
    "SignedInfo, SignatureValue ou KeyInfo repetido";
inline constexpr std::string_view kCertificadoSignatario = "certificado do signatário";

}  // namespace ordivax::textos_assinatura
