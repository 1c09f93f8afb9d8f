// The texts the command line shows, in one place. Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::cli::textos {

// Each text is a view of a string literal, which lives as long as the program, so a view may be
// kept or passed on without a copy. The accents reach the console as the bytes held here, and main
// switches a Windows console to UTF-8 for them, so this file has to stay and be compiled as UTF-8.
inline constexpr std::string_view kDescricao =
    "Ordivax: organiza XMLs de NF-e e NFC-e pela chave de acesso.";
inline constexpr std::string_view kRodape =
    "Use \"ordivax-cli COMANDO --help\" para a ajuda de cada comando.";
inline constexpr std::string_view kAjudaAjuda = "Mostra esta ajuda e sai";
inline constexpr std::string_view kAjudaVersao = "Mostra a versão e sai";
// Adjacent literals join with nothing between them, so a piece that goes on in the next one ends
// in its own space; without it "recusa." and "Sai" would run together. The codes 0 and 1 are
// written out here, not filled in, so a change of either has to be made in this text too.
inline constexpr std::string_view kAjudaChave =
    "Valida chaves de acesso: uma linha por chave com \"OK\" ou o motivo da recusa. "
    "Sai com 0 quando todas são válidas e 1 quando alguma não é.";
// The two lengths tell the key families apart for the user: 50 characters for the national NFS-e,
// 44 for the others listed.
inline constexpr std::string_view kAjudaChaveArg =
    "Chaves de 44 caracteres (NF-e, NFC-e, CT-e, CT-e OS, MDF-e) ou de 50 (NFS-e nacional); "
    "\"-\" lê uma chave por linha da entrada padrão";
inline constexpr std::string_view kAjudaAssinatura =
    "Confere as assinaturas digitais de XMLs de NF-e, NFC-e, CT-e, CT-e OS, MDF-e, NFS-e, "
    "eventos e inutilizações: uma linha "
    "por arquivo com \"OK\" ou o motivo (sem assinatura, conteúdo alterado depois de assinado, "
    "certificado de outro CNPJ...). Sai com 0 quando todas conferem e 1 quando alguma não.";
inline constexpr std::string_view kAjudaArquivoXml = "XMLs a conferir";
// The clause on self-signed certificates matters to whoever uses the option: an AC certificate of
// that kind found in the given source becomes a trusted root, so the option widens what the check
// accepts.
inline constexpr std::string_view kAjudaCadeia =
    "Acrescenta às ACs da ICP-Brasil que o Ordivax já traz as de um arquivo de certificados "
    "(.crt, .cer, .pem, .der), de um .zip deles (como o ACcompactado.zip do ITI) ou de uma pasta; "
    "um certificado de AC autoassinado ali vira raiz confiável. Pode ser repetida";
// The verdict of a file that made the check fail inside: %1 follows.
inline constexpr std::string_view kErroAoConferir = "erro ao conferir: ";
// The last folder is the year and month as six digits: a NF-e of July 2026 goes under
// DESTINO/CNPJ/NFe/202607.
inline constexpr std::string_view kAjudaOrganizar =
    "Organiza os XMLs de ORIGEM em DESTINO/CNPJ/NFe|NFCe/20AAMM e resume o que houve com cada "
    "arquivo listado.";
// The exit codes in the help of "organizar": %1 the list of "%1 %2" items (code, when).
inline constexpr std::string_view kSaiCom = "Sai com %1.";
// Filled once per exit code, and the joined items then fill kSaiCom. With code 0 and kSaidaSucesso
// this gives "0 em caso de sucesso", which alone in kSaiCom reads "Sai com 0 em caso de sucesso."
inline constexpr std::string_view kSaidaCodigo = "%1 %2";
inline constexpr std::string_view kSaidaSucesso = "em caso de sucesso";
// Like the other kSaida clauses of this list, it starts in lower case and has no full stop,
// because it stands after a code in the middle of the kSaiCom sentence, which brings its own.
inline constexpr std::string_view kSaidaRecusado =
    "quando uma pasta falta ou não existe ou o relatório não pode ser gravado";
inline constexpr std::string_view kSaidaSemEmitente =
    "quando a chave do emitente ou o CNPJ ou CPF da empresa é inválido ou nenhum arquivo é "
    "reconhecido";
inline constexpr std::string_view kSaidaComFalhas = "quando arquivos falharam";
inline constexpr std::string_view kSaidaInterrompido = "quando interrompido (Ctrl+C)";
inline constexpr std::string_view kAjudaRelatorio =
    "Grava em ARQUIVO.csv uma linha por arquivo listado: origem, situação, chave, destino e "
    "motivo (abre no Excel)";
// The destination is still read for the comparison, so this text promises only that nothing is
// written there.
inline constexpr std::string_view kAjudaSimular =
    "Só simula: decide tudo e compara com o destino, sem gravar nada nele";
inline constexpr std::string_view kAjudaConteudo =
    "Reconhece também pelo conteúdo os .xml cujo nome não é reconhecido: nota autorizada "
    "(nfeProc com protocolo) ou evento com protocolo (procEventoNFe)";
inline constexpr std::string_view kAjudaZip =
    "Abre também os arquivos .zip (e os .zip dentro deles, até três níveis): cada arquivo "
    "compactado é reconhecido como os outros e copiado direto do .zip, sem extrair nada";
// Without this option one folder serves the whole run, named after the first recognised file; with
// it the folder follows each file's own key.
inline constexpr std::string_view kAjudaPorEmitente =
    "Uma pasta para cada emitente: cada arquivo vai para a pasta do CNPJ (ou CPF) da sua própria "
    "chave, e não do primeiro arquivo reconhecido";
inline constexpr std::string_view kAjudaAssinaturas =
    "Confere a assinatura digital de cada documento reconhecido (a do emitente e, no protocolo, a "
    "da SEFAZ): o que não confere não é copiado e fica como \"assinatura inválida\", com o "
    "motivo, contado como falha";
// Here the role of the company decides the path: what it issued goes straight under its folder,
// what it received goes under Recebidas. The last clause is where this option and --por-emitente
// meet, so a change to either help text has to keep the two in step.
inline constexpr std::string_view kAjudaEmpresa =
    "A pasta de uma empresa (CNPJ, também alfanumérico, ou CPF; pontuação aceita): as notas e "
    "eventos que ela emitiu vão para DESTINO/DOC/NFe|NFCe/20AAMM, as notas que ela recebeu (o "
    "destinatário do XML é ela) e seus eventos para DESTINO/DOC/Recebidas/NFe|NFCe/20AAMM, e o "
    "resto não é copiado (de outra empresa; com --por-emitente, vai para a pasta do emitente)";
inline constexpr std::string_view kAjudaConferencia =
    "Grava em ARQUIVO.csv a conferência da numeração: por emitente, modelo e série, as faixas de "
    "números emitidas, canceladas, inutilizadas e faltando, e os números repetidos";
// A CSV holds a single table, so the two sheets become two files: notas.csv gives notas.csv for
// the notes and notas-itens.csv for the items.
inline constexpr std::string_view kAjudaNotas =
    "Grava em ARQUIVO.xlsx o que as notas dizem: a aba Notas, uma linha por nota (número, "
    "emissão, emitente, destinatário, totais, protocolo, situação), e a aba Itens, uma linha por "
    "item; com um nome terminado em .csv, grava ARQUIVO.csv e ARQUIVO-itens.csv";
// Ends in a space so that what is joined after it needs no separator. The other "Não foi possível
// gravar" texts do the same.
inline constexpr std::string_view kNotasNaoGravadas = "Não foi possível gravar as notas ";
// Giving several months changes the findings: a received note counts as booked when any accepted
// file of its company has it, and a late-month one is no longer put down to the next month once a
// later file is there.
inline constexpr std::string_view kAjudaEfd =
    "Um arquivo da EFD ICMS/IPI (SPED Fiscal) a conferir com os XMLs, ou uma pasta dos .txt "
    "deles; pode vir várias vezes (um arquivo por mês). Pede --conferencia-efd";
// As with the notes, a .csv name splits the two sheets: efd.csv gives efd.csv for the divergences
// and efd-resumo.csv for the summary.
inline constexpr std::string_view kAjudaConferenciaEfd =
    "Grava em ARQUIVO.xlsx a conferência dos XMLs com a EFD: a aba Conferência EFD, uma linha "
    "por divergência (XML sem escrituração, escriturada sem XML, cancelada escriturada como "
    "regular, valores, datas, participantes...), e a aba Resumo EFD; com um nome terminado em "
    ".csv, grava ARQUIVO.csv e ARQUIVO-resumo.csv";
// Pairs with kSaidaSemEfd: the two options need each other, and each text names the one that is
// absent.
inline constexpr std::string_view kEfdSemSaida =
    "--efd pede --conferencia-efd (onde gravar a conferência com a EFD)";
inline constexpr std::string_view kSaidaSemEfd = "--conferencia-efd pede ao menos um --efd";
// Tells the user of a setting changed on their behalf: the comparison needs values, dates and
// parties, which a file name does not carry.
inline constexpr std::string_view kEfdLigaConteudo =
    "A conferência com a EFD lê o conteúdo dos XMLs: o reconhecimento pelo conteúdo foi ligado.";
inline constexpr std::string_view kConferenciaEfdNaoGravada =
    "Não foi possível gravar a conferência com a EFD ";
inline constexpr std::string_view kConferenciaNaoGravada = "Não foi possível gravar a conferência ";
inline constexpr std::string_view kRelatorioNaoGravado = "Não foi possível gravar o relatório ";
inline constexpr std::string_view kAjudaOrigem = "Pasta com os XMLs (lida, nunca alterada)";
inline constexpr std::string_view kAjudaDestino = "Pasta onde a árvore organizada é criada";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kErroArgumentos = "Erro nos argumentos: ";
inline constexpr std::string_view kGrupoOpcoes = "Opções";
inline constexpr std::string_view kGrupoComandos = "Comandos";
inline constexpr std::string_view kVejaAjuda = "Use --help para ver como usar.";

// The argument parser's messages in Portuguese; %1 the argument or the list of them.
inline constexpr std::string_view kFaltaComando =
    "informe um comando (chave, assinatura ou organizar)";
inline constexpr std::string_view kObrigatorio = "%1 é obrigatório";
inline constexpr std::string_view kFaltaObrigatorio = "falta um argumento obrigatório";
inline constexpr std::string_view kArgumentoInesperado = "argumento inesperado: %1";
// Kept apart from the singular because both the noun and the adjective change in Portuguese; here
// %1 takes the whole list.
inline constexpr std::string_view kArgumentosInesperados = "argumentos inesperados: %1";
inline constexpr std::string_view kValoresErradosPara = "número errado de valores para %1";
// The form without a placeholder, for when there is no argument name to put in
// kValoresErradosPara.
inline constexpr std::string_view kValoresErrados = "número errado de valores";
inline constexpr std::string_view kValorInvalido = "valor inválido";
inline constexpr std::string_view kNaoEntendidos = "argumentos que não foram entendidos";
// An error nobody expected ends the program with its text.
inline constexpr std::string_view kErroInterno = "Erro: %1";

// The help's labels.
inline constexpr std::string_view kRotuloUso = "Uso";
// Spelled apart from kGrupoOpcoes, so translating or renaming one leaves the other as it was.
inline constexpr std::string_view kRotuloOpcoes = "OPÇÕES";
inline constexpr std::string_view kRotuloComando = "COMANDO";
inline constexpr std::string_view kRotuloComandos = "COMANDOS";
inline constexpr std::string_view kRotuloArgumentos = "Argumentos";
inline constexpr std::string_view kRotuloObrigatorio = "OBRIGATÓRIO";
inline constexpr std::string_view kRotuloTexto = "TEXTO";
inline constexpr std::string_view kRotuloVariavel = "Variável";
inline constexpr std::string_view kRotuloRequer = "Requer";
inline constexpr std::string_view kRotuloExclui = "Exclui";

}  // namespace ordivax::cli::textos
