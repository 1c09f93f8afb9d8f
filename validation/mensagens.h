// The texts of the validation subsystem, spelled exactly as users and callers see them.
// Messages of the access-key validator reach the user; those of the document validator stay
// with whoever reads MsgErro.
#pragma once

#include <string_view>

namespace ordivax::mensagens {

// Access-key validator, one per failed check.
inline constexpr std::u16string_view kChaveTamanho =
    u"A chave de acesso deve conter 44 caracteres.";
inline constexpr std::u16string_view kUfInvalida = u"Código da UF inválido.";
inline constexpr std::u16string_view kAnoInvalido = u"Ano inválido.";
inline constexpr std::u16string_view kMesInvalido = u"Mês inválido.";
inline constexpr std::u16string_view kCnpjInvalido = u"CNPJ inválido.";
inline constexpr std::u16string_view kModeloInvalido = u"Modelo inválido.";
inline constexpr std::u16string_view kChaveInvalida = u"A chave informada é inválida.";

// The national NFS-e's key (validation/chave_nfse.h).
inline constexpr std::string_view kChaveNfseTamanho =
    "A chave de acesso da NFS-e deve conter 50 caracteres.";
inline constexpr std::string_view kChaveNfseCaracteres =
    "A chave de acesso da NFS-e só tem algarismos (e letras maiúsculas no CNPJ).";
inline constexpr std::string_view kMunicipioInvalido = "Código do município inválido.";
inline constexpr std::string_view kAmbienteGeradorInvalido = "Ambiente gerador inválido.";
inline constexpr std::string_view kInscricaoInvalida = "Tipo de inscrição do prestador inválido.";
inline constexpr std::string_view kPrestadorInvalido = "CNPJ ou CPF do prestador inválido.";
inline constexpr std::string_view kMesInvalidoNfse = "Mês inválido.";
inline constexpr std::string_view kChaveNfseInvalida = "A chave da NFS-e informada é inválida.";
// A key whose model is not the one of the kind its name or content says (CT-e, MDF-e...).
// %1: the key's model, %2: the kind.
inline constexpr std::string_view kModeloDeOutraEspecie = "Modelo %1 não é de %2.";

// Document validator.
inline constexpr std::u16string_view kNaoPodeSerVazio = u" não pode ser vazio.";
inline constexpr std::u16string_view kValidarNaoChamada = u"Função Validar não foi chamada";
inline constexpr std::u16string_view kCnpjTamanho = u"CNPJ deve ter 14 dígitos. (Apenas números)";
inline constexpr std::u16string_view kCpfTamanho = u"CPF deve ter 11 dígitos. (Apenas números)";
inline constexpr std::u16string_view kCpfInvalido = u"CPF inválido.";
inline constexpr std::u16string_view kDigitoCalculado = u".. Digito calculado: ";
inline constexpr std::u16string_view kTipoNaoSuportado = u" não é verificado por este validador.";

// The company a run files a client's folder for; %1 stands for the text typed.
inline constexpr std::string_view kEmpresaInvalida = "CNPJ ou CPF da empresa inválido: %1";

// Strict integer reading; %1 stands for the text that failed.
inline constexpr std::string_view kNaoEInteiro = "'%1' is not a valid integer value";

}  // namespace ordivax::mensagens
