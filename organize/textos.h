// The texts of the organizing run, exactly as the user sees them. Placeholders are %1, %2...
#pragma once

#include <string_view>

namespace ordivax::textos_organizacao {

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
// %1: the number of files that failed.
inline constexpr std::string_view kConcluidaComFalhas = "Organização concluída com %1 falha(s).";
// A run whose only trouble was documents refused for their signatures, which did not fail.
// %1: how many.
inline constexpr std::string_view kConcluidaComRecusadas =
    "Organização concluída: %1 com assinatura inválida.";
// The summary of a run that stopped before copying: nothing listed was a fiscal document, or
// the issuer's key was refused.
inline constexpr std::string_view kNenhumReconhecido = "nenhum documento fiscal reconhecido";
inline constexpr std::string_view kNadaCopiado = "nada copiado";
// The options a run was made with, in one line. %1: them, separated by commas.
inline constexpr std::string_view kOpcoes = "Opções: %1";
// %1: the company's CNPJ or CPF, punctuated.
inline constexpr std::string_view kOpcaoEmpresa = "empresa %1";
inline constexpr std::string_view kOpcaoPorEmitente = "uma pasta para cada emitente";
inline constexpr std::string_view kOpcaoConteudo = "também pelo conteúdo";
inline constexpr std::string_view kOpcaoZip = "também arquivos .zip";
inline constexpr std::string_view kOpcaoAssinaturas = "assinaturas conferidas";
// %1: failures beyond those listed in the message box.
inline constexpr std::string_view kEMais = "e mais %1.";
// %1: the folder that could not be created.
inline constexpr std::string_view kPastaNaoCriada = "não foi possível criar a pasta %1";
// The EFD files named: %1 a folder that cannot be listed; %2 the system's reason a file could
// not be read to its end.
inline constexpr std::string_view kEfdPastaIlegivel = "não foi possível ler a pasta %1";
inline constexpr std::string_view kEfdNaoLidaAteOFim = "não foi possível ler até o fim: %1";
// The check against the books: its sheets, the summary line (%1: how many differences), a stop
// before its end, how many lines of a file broke its layout (%1).
inline constexpr std::string_view kAbaConferenciaEfd = "Conferência EFD";
inline constexpr std::string_view kAbaResumoEfd = "Resumo EFD";
inline constexpr std::string_view kUmaDivergenciaEfd = "%1 divergência com a EFD";
inline constexpr std::string_view kDivergenciasEfd = "%1 divergências com a EFD";
inline constexpr std::string_view kEfdInterrompida = "interrompido antes do fim da conferência";
inline constexpr std::string_view kEfdLinhasComErro = "%1 linhas fora do leiaute";
// A path longer than the listing can hold (4 G characters).
inline constexpr std::string_view kCaminhoLongoDemais = "caminho longo demais";

// Why an output (the report, the check, the notes) cannot go where it was asked for.
inline constexpr std::string_view kSaidaNaOrigem =
    "fica dentro da pasta de origem, cujos arquivos são só lidos";
inline constexpr std::string_view kSaidaNoDestino =
    "fica dentro das pastas de documentos do destino";
// %1: the other output, "do relatório", "da conferência", "das notas".
inline constexpr std::string_view kMesmoArquivoQue = "é o mesmo arquivo %1";
inline constexpr std::string_view kDoRelatorio = "do relatório";
inline constexpr std::string_view kDaConferencia = "da conferência";
inline constexpr std::string_view kDasNotas = "das notas";
inline constexpr std::string_view kDaConferenciaEfd = "da conferência com a EFD";
// Why a report cannot be written where it was asked for.
inline constexpr std::string_view kRelatorioSemNome = "nome do relatório vazio";
inline constexpr std::string_view kRelatorioEhPasta = "é uma pasta";

// The situations of the report, and the summary's words for them.
inline constexpr std::string_view kCopiado = "copiado";
inline constexpr std::string_view kCopiados = "copiados";
// What a preview says of a file a run would copy, in the report and the summary alike.
inline constexpr std::string_view kACopiar = "a copiar";
inline constexpr std::string_view kIgualAoExistente = "igual ao existente";
inline constexpr std::string_view kIguaisAoExistente = "iguais ao existente";
inline constexpr std::string_view kNaoReconhecido = "não reconhecido";
inline constexpr std::string_view kNaoReconhecidos = "não reconhecidos";
inline constexpr std::string_view kChaveInvalida = "chave inválida";
inline constexpr std::string_view kComChaveInvalida = "com chave inválida";
inline constexpr std::string_view kFalhou = "falhou";
inline constexpr std::string_view kFalha = "falha";
inline constexpr std::string_view kFalhas = "falhas";
inline constexpr std::string_view kInterrompido = "interrompido";
inline constexpr std::string_view kInterrompidos = "interrompidos";
// Why an entry was left alone, and the status line, when the user stopped the run (Ctrl+C).
inline constexpr std::string_view kInterrompidoPeloUsuario = "interrompido pelo usuário";
inline constexpr std::string_view kOrganizacaoInterrompida =
    "Organização interrompida: o que faltava não foi copiado.";
// The destination's index (what earlier runs copied, which spares a re-run the reading of pairs
// that did not change), said once in the summary when it was not used whole or not written.
// %1: why (the index's reason or the system's).
inline constexpr std::string_view kIndiceAusente =
    "Índice do destino não encontrado: as cópias já existentes foram comparadas byte a byte, e o "
    "índice foi criado.";
inline constexpr std::string_view kIndiceAusentePrevia =
    "Índice do destino não encontrado: as cópias já existentes foram comparadas byte a byte (a "
    "prévia não cria o índice).";
inline constexpr std::string_view kIndiceIgnorado =
    "Índice do destino ignorado (%1): as cópias foram comparadas byte a byte, e o índice foi "
    "refeito.";
inline constexpr std::string_view kIndiceIgnoradoPrevia =
    "Índice do destino ignorado (%1): as cópias foram comparadas byte a byte (a prévia não refaz "
    "o índice).";
inline constexpr std::string_view kIndiceIncompleto =
    "Índice do destino %1: usado até onde estava inteiro; o resto foi comparado byte a byte.";
inline constexpr std::string_view kIndiceNaoGravado =
    "Índice do destino não gravado (%1): a próxima execução comparará as cópias byte a byte.";
inline constexpr std::string_view kDeOutraEmpresa = "de outra empresa";
inline constexpr std::string_view kAssinaturaInvalida = "assinatura inválida";
inline constexpr std::string_view kComAssinaturaInvalida = "com assinatura inválida";
// A ".xml" whose name the name rule took but does not begin with a valid key, recognised by its
// content.
inline constexpr std::string_view kPeloConteudo =
    "reconhecido pelo conteúdo (o nome não começa com uma chave válida)";
// A document whose name said another kind than its content; %1: what the name said.
inline constexpr std::string_view kNomeDizia = "o nome dizia %1";
inline constexpr std::string_view kTipoNota = "nota";
inline constexpr std::string_view kTipoCancelamento = "cancelamento";
inline constexpr std::string_view kTipoEvento = "evento";
inline constexpr std::string_view kTipoInutilizacao = "inutilização";
// The authorities a user adds. %1: the path, %2: why it could not be read.
inline constexpr std::string_view kCadeiaIlegivel =
    "Não foi possível ler os certificados de \"%1\": %2";
inline constexpr std::string_view kArquivoGrandeDemais = "arquivo grande demais";
inline constexpr std::string_view kSemCertificadoDeAc = "nenhum certificado de AC";
inline constexpr std::string_view kListado = "listado";
inline constexpr std::string_view kListados = "listados";

// Members of a .zip that are listed but never read.
inline constexpr std::string_view kLinkSimbolico = "link simbólico dentro do .zip";
inline constexpr std::string_view kZipDentroDemais = "arquivos .zip dentro de outros demais";
inline constexpr std::string_view kZipInternoGrande = "arquivo .zip interno grande demais";

// The company's received notes lie in this folder of its own (the kinds' folders are in
// validation/especies.h).
inline constexpr std::u16string_view kPastaRecebidas = u"Recebidas";

// Why a document is not the company's (de outra empresa). %1: its issuer; %2: the recipient.
inline constexpr std::string_view kEmitenteDestinatario = "emitente %1, destinatário %2";
inline constexpr std::string_view kEmitenteSemDestinatario = "emitente %1, sem destinatário";
// %2: the foreign recipient's identifier, which may be empty.
inline constexpr std::string_view kEmitenteEstrangeiro = "emitente %1, destinatário estrangeiro %2";
// %2: why the note's recipient could not be read.
inline constexpr std::string_view kEmitenteDestinatarioIlegivel =
    "emitente %1, destinatário não lido: %2";
// A CT-e neither issued by the company nor paid, sent or received by it. %2: its tomador, or why
// its parties could not be read.
inline constexpr std::string_view kEmitenteTomador = "emitente %1, tomador %2";
inline constexpr std::string_view kEmitenteSemTomador = "emitente %1, sem tomador";
inline constexpr std::string_view kEmitenteTomadorIlegivel = "emitente %1, tomador não lido: %2";
// An inutilização, which has no recipient.
inline constexpr std::string_view kSoEmitente = "emitente %1";

}  // namespace ordivax::textos_organizacao
