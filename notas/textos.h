// The texts of the notes workbook, exactly as the user sees them. Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_notas {

// tpNF.
inline constexpr std::string_view kEntrada = "Entrada";
inline constexpr std::string_view kSaida = "Saída";
// What a note is to the company the run filed for.
inline constexpr std::string_view kEmitida = "Emitida";
inline constexpr std::string_view kRecebida = "Recebida";
// finNFe 1 to 4.
inline constexpr std::string_view kNormal = "Normal";
inline constexpr std::string_view kComplementar = "Complementar";
inline constexpr std::string_view kAjuste = "Ajuste";
inline constexpr std::string_view kDevolucao = "Devolução";

// The situation of a note.
inline constexpr std::string_view kAutorizada = "Autorizada";
inline constexpr std::string_view kDenegada = "Denegada";
inline constexpr std::string_view kCancelada = "Cancelada";
inline constexpr std::string_view kSemProtocolo = "Sem protocolo";
inline constexpr std::string_view kHomologacao = "Sem valor fiscal (homologação)";
// A protocol of another status; %1: its cStat.
inline constexpr std::string_view kRejeitada = "Rejeitada (cStat %1)";

// Why a note's data could not be read whole (the observacao column).
inline constexpr std::string_view kSemInfNFe = "sem infNFe: não é uma NF-e";
inline constexpr std::string_view kSemInfCte = "sem infCte: não é um CT-e";
inline constexpr std::string_view kSemInfNfse = "sem infNFSe: não é uma NFS-e";
// %1: the element, %2: its text.
inline constexpr std::string_view kNaoNumerico = "%1 não é um número: \"%2\"";
inline constexpr std::string_view kNaoLida = "não foi possível ler a nota: %1";
inline constexpr std::string_view kOutraCodificacao = "codificação não suportada: %1";

// The signatures' verdict of a note the run filed (the assinatura column).
inline constexpr std::string_view kAssinaturaValida = "válida";
// Why a note's file was not filed (the observacao column). %1: its situation in the report,
// %2: the reason.
inline constexpr std::string_view kNaoOrganizada = "não organizada: %1";
inline constexpr std::string_view kNaoOrganizadaPorque = "não organizada: %1 (%2)";
// Several files hold one key, and not all the same document; %1: how many.
inline constexpr std::string_view kArquivosComAChave = "%1 arquivos com esta chave";

// Why the workbook could not be written.
inline constexpr std::string_view kLeituraInterrompida = "interrompido antes do fim da leitura";
inline constexpr std::string_view kPlanilhaNaoCriada = "não foi possível criar a planilha (%1)";
inline constexpr std::string_view kCaminhoNaoSuportado =
    "o caminho tem caracteres que a planilha não aceita neste sistema";

// The sheets.
inline constexpr std::string_view kAbaNotas = "Notas";
inline constexpr std::string_view kAbaItens = "Itens";
inline constexpr std::string_view kAbaCte = "CTe";
inline constexpr std::string_view kAbaMdfe = "MDFe";
inline constexpr std::string_view kAbaNfse = "NFSe";

// The other kinds' situations: a CT-e's and an MDF-e's, an NFS-e's.
inline constexpr std::string_view kAutorizado = "Autorizado";
inline constexpr std::string_view kCancelado = "Cancelado";
inline constexpr std::string_view kEncerrado = "Encerrado";
inline constexpr std::string_view kDenegado = "Denegado";
inline constexpr std::string_view kRejeitado = "Rejeitado (cStat %1)";
inline constexpr std::string_view kSubstituida = "Substituída";
// tpCTe 0 to 3.
inline constexpr std::string_view kCteNormal = "Normal";
inline constexpr std::string_view kComplemento = "Complemento";
inline constexpr std::string_view kAnulacao = "Anulação";
inline constexpr std::string_view kSubstituto = "Substituto";
// Whether an NFS-e's ISS was retained (tpRetISSQN).
inline constexpr std::string_view kSim = "Sim";
inline constexpr std::string_view kNao = "Não";
inline constexpr std::string_view kSemInfMdfe = "sem infMDFe: não é um MDF-e";

// The name of the items' CSV: the notes' name with this before ".csv".
inline constexpr std::string_view kSufixoItens = "-itens";

}  // namespace ordivax::textos_notas
