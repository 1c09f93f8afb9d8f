// Why a file was not recognised by its XML content, exactly as the report writes it.
#pragma once

#include <string_view>

namespace ordivax::textos_conteudo {

inline constexpr std::string_view kGrandeDemais = "arquivo grande demais para um XML de NF-e";
inline constexpr std::string_view kSemProtocolo = "sem protocolo de autorização";
inline constexpr std::string_view kResumo = "resumo, não o documento";
inline constexpr std::string_view kOutroTipo = "XML de outro tipo";
inline constexpr std::string_view kChaveAusente = "chave ausente no XML";
// A CT-e or MDF-e whose protocol is not an authorisation (%1: its cStat), an event of theirs the
// authority did not register.
inline constexpr std::string_view kNaoAutorizado = "protocolo sem autorização (cStat %1)";
inline constexpr std::string_view kEventoNaoRegistrado = "evento não registrado (cStat %1)";
inline constexpr std::string_view kChavesDiferentes = "chaves diferentes no XML";
inline constexpr std::string_view kMalformado = "XML malformado";
// An inutilização whose request and answer disagree, or whose identifier disagrees with them.
inline constexpr std::string_view kInutilizacaoDivergente = "inutilização com dados divergentes";
// An inutilização whose CNPJ or CPF breaks its rules (characters, length, check digits).
inline constexpr std::string_view kEmitenteInvalido = "CNPJ ou CPF do emitente inválido";
// A cancellation whose author is not the note's issuer.
inline constexpr std::string_view kOutroAutor = "evento de outro autor";
// A document of the authorities' test environment (tpAmb 2): it has no value for the Fisco.
inline constexpr std::string_view kHomologacao = "documento de homologação";
// An inutilização the authority did not accept; %1: its cStat.
inline constexpr std::string_view kInutilizacaoRecusada = "inutilização não homologada (cStat %1)";
// The place of a malformation: %1 the line, %2 the column.
inline constexpr std::string_view kNaLinhaColuna = " na linha %1, coluna %2";
inline constexpr std::string_view kNaLinha = " na linha %1";

}  // namespace ordivax::textos_conteudo
