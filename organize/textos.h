// The texts of the organizing run, exactly as the user sees them.
#pragma once

#include <string_view>

namespace ordivax::textos {

inline constexpr std::string_view kInformeOrigem = "Informe a pasta de origem";
inline constexpr std::string_view kOrigemNaoExiste = "Pasta de origem não existe";
inline constexpr std::string_view kInformeDestino = "Informe a pasta de destino";
inline constexpr std::string_view kDestinoNaoExiste = "Pasta de destino não existe";
// Recognising by content, the copies in the destination would be read again as sources.
inline constexpr std::string_view kDestinoEhOrigem =
    "Pasta de destino não pode ser a de origem ao reconhecer pelo conteúdo";
inline constexpr std::string_view kOrganizando = "Organizando Arquivos";
inline constexpr std::string_view kSucesso = "Arquivos organizados com sucesso.";
// The end of a preview, which writes nothing in the destination.
inline constexpr std::string_view kSimulacaoConcluida =
    "Simulação concluída: nada foi gravado no destino.";
// %d: the number of files that failed.
inline constexpr std::string_view kConcluidaComFalhas = "Organização concluída com %d falha(s).";
// %d: failures beyond those listed in the message box.
inline constexpr std::string_view kEMais = "e mais %d.";
// %s: the folder that could not be created.
inline constexpr std::string_view kPastaNaoCriada = "não foi possível criar a pasta %s";

// Why a report cannot be written where it was asked for.
inline constexpr std::string_view kRelatorioSemNome = "nome do relatório vazio";
inline constexpr std::string_view kRelatorioEhPasta = "é uma pasta";

// Folder names of the destination tree and endings of the copies.
inline constexpr std::u16string_view kPastaNFe = u"NFe";
inline constexpr std::u16string_view kPastaNFCe = u"NFCe";

}  // namespace ordivax::textos
