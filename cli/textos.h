// The texts the command line shows, in one place.
#pragma once

#include <string_view>

namespace ordivax::cli {

// Exit code for a command line that could not be understood.
inline constexpr int kCodigoUso = 64;

namespace textos {

inline constexpr std::string_view kDescricao =
    "Ordivax: organiza XMLs de NF-e e NFC-e pela chave de acesso.";
inline constexpr std::string_view kRodape =
    "Use \"ordivax-cli COMANDO --help\" para a ajuda de cada comando.";
inline constexpr std::string_view kAjudaAjuda = "Mostra esta ajuda e sai";
inline constexpr std::string_view kAjudaVersao = "Mostra a versão e sai";
inline constexpr std::string_view kAjudaChave =
    "Valida chaves de acesso: uma linha por chave com \"OK\" ou o motivo da recusa. "
    "Sai com 0 quando todas são válidas e 1 quando alguma não é.";
inline constexpr std::string_view kAjudaChaveArg =
    "Chaves de 44 caracteres; \"-\" lê uma chave por linha da entrada padrão";
inline constexpr std::string_view kAjudaOrganizar =
    "Organiza os XMLs de ORIGEM em DESTINO/CNPJ/NFe|NFCe/20AAMM e resume o que houve com cada "
    "arquivo listado. Sai com 0 em caso de sucesso, 1 quando uma pasta falta ou não existe ou o "
    "relatório não pode ser gravado, 2 quando a chave do emitente é inválida ou nenhum arquivo é "
    "reconhecido, 3 quando arquivos falharam.";
inline constexpr std::string_view kAjudaRelatorio =
    "Grava em ARQUIVO.csv uma linha por arquivo listado: origem, situação, chave, destino e "
    "motivo (abre no Excel)";
inline constexpr std::string_view kAjudaSimular =
    "Só simula: decide tudo e compara com o destino, sem gravar nada nele";
inline constexpr std::string_view kAjudaConteudo =
    "Reconhece também pelo conteúdo os .xml cujo nome não é reconhecido: nota autorizada "
    "(nfeProc com protocolo) ou evento com protocolo (procEventoNFe)";
inline constexpr std::string_view kRelatorioNaoGravado = "Não foi possível gravar o relatório ";
inline constexpr std::string_view kAjudaOrigem = "Pasta com os XMLs (lida, nunca alterada)";
inline constexpr std::string_view kAjudaDestino = "Pasta onde a árvore organizada é criada";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kErroArgumentos = "Erro nos argumentos: ";
inline constexpr std::string_view kGrupoOpcoes = "Opções";
inline constexpr std::string_view kGrupoComandos = "Comandos";
inline constexpr std::string_view kVejaAjuda = "Use --help para ver como usar.";

}  // namespace textos
}  // namespace ordivax::cli
