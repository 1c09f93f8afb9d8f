// The texts of the window, exactly as the user sees them.
#pragma once

namespace ordivax::textos_janela {

inline constexpr const char* kTitulo = "Ordivax";
inline constexpr const char* kPastaOrigem = "Pasta de Origem";
inline constexpr const char* kPastaDestino = "Pasta de Destino";
inline constexpr const char* kReticencias = "...";
inline constexpr const char* kConverter = "Converter";
inline constexpr const char* kSelecionarEntrada = "Selecionar pasta de entrada dos xmls.";
inline constexpr const char* kSelecionarSaida = "Selecionar pasta de saída dos xmls.";

// The context menu's items (also at the end of the Windows system menu). The layout of the
// window and its controls stay as they are: new features reach it only through this menu.
inline constexpr const char* kMenuSimular = "Simular…";
inline constexpr const char* kMenuSalvarRelatorio = "Salvar relatório…";
// A check item: the runs of the window also recognise ".xml" files by their content.
inline constexpr const char* kMenuConteudo = "Reconhecer também pelo conteúdo do XML";
// A check item: the runs of the window also open ".zip" files and organize what they hold.
inline constexpr const char* kMenuZip = "Abrir também arquivos .zip";
// A check item: each file of the runs goes below its own issuer's folder.
inline constexpr const char* kMenuPorEmitente = "Uma pasta para cada emitente";
// A check item: the runs of the window check every recognised document's signatures.
inline constexpr const char* kMenuAssinaturas = "Conferir as assinaturas";
inline constexpr const char* kTituloSalvarRelatorio = "Salvar relatório";
inline constexpr const char* kFiltroRelatorio = "Relatório CSV (*.csv)";
inline constexpr const char* kRelatorioNaoGravado = "Não foi possível gravar o relatório: ";
inline constexpr const char* kMenuSalvarConferencia = "Salvar conferência…";
inline constexpr const char* kTituloSalvarConferencia = "Salvar conferência";
inline constexpr const char* kConferenciaNaoGravada = "Não foi possível gravar a conferência: ";
inline constexpr const char* kFiltroConferencia = "Conferência CSV (*.csv)";
// What the notes of the last run say, read when asked: a workbook or two CSV files.
inline constexpr const char* kMenuSalvarNotas = "Salvar notas…";
inline constexpr const char* kTituloSalvarNotas = "Salvar notas";
inline constexpr const char* kFiltroPlanilha = "Pasta de trabalho do Excel (*.xlsx)";
inline constexpr const char* kFiltroCsv = "CSV (*.csv)";
inline constexpr const char* kNotasNaoGravadas = "Não foi possível gravar as notas: ";
// The status line while the notes are read, and when their workbook is written.
inline constexpr const char* kLendoNotas = "Lendo as notas…";
inline constexpr const char* kNotasGravadas = "Notas gravadas.";
// The company whose folder the runs file (its documents and the notes it received apart): the
// menu item, and once one is set, the item with the company; the dialog's question.
inline constexpr const char* kMenuEmpresa = "Empresa…";
// %1: the CNPJ or CPF, punctuated.
inline constexpr const char* kMenuEmpresaDefinida = "Empresa: %1…";
inline constexpr const char* kTituloEmpresa = "Empresa";
inline constexpr const char* kPerguntaEmpresa = "CNPJ ou CPF da empresa";
// The authorities the signature check adds to the built-in ones (ITI's bundle): the menu item,
// and once one is set, the item with its file's name; the dialog's question; what was added.
inline constexpr const char* kMenuCadeia = "Certificados da ICP-Brasil…";
// %1: the name of the file or folder.
inline constexpr const char* kMenuCadeiaDefinida = "Certificados da ICP-Brasil: %1…";
inline constexpr const char* kTituloCadeia = "Certificados da ICP-Brasil";
inline constexpr const char* kPerguntaCadeia =
    "Arquivo .zip do ITI, de certificados ou pasta (vazio: só as do Ordivax)";
// %1: how many certificates of authorities were new, %2: the file or folder.
inline constexpr const char* kCadeiaAcrescentada =
    "%1 certificado(s) de AC acrescentado(s) de \"%2\" para a conferência das assinaturas.";
// The check of the last run against the books (EFD ICMS/IPI): the menu item, the dialog that
// chooses the files, the save dialog, the status line meanwhile, what could not be written.
inline constexpr const char* kMenuConferirEfd = "Conferir com a EFD…";
inline constexpr const char* kTituloEscolherEfd = "Arquivos da EFD ICMS/IPI";
inline constexpr const char* kFiltroEfd = "EFD ICMS/IPI (*.txt)";
inline constexpr const char* kTituloSalvarConferenciaEfd = "Salvar a conferência com a EFD";
inline constexpr const char* kConferindoEfd = "Conferindo com a EFD…";
inline constexpr const char* kConferenciaEfdNaoGravada =
    "Não foi possível gravar a conferência com a EFD: ";
// The last run recognised by name only: the XMLs named otherwise were not read.
inline constexpr const char* kEfdSoPeloNome =
    "A última conversão reconheceu os XMLs só pelo nome: para conferir também os de nome fora "
    "da regra, ligue \"Reconhecer também pelo conteúdo do XML\" e converta de novo.";
// %1: how many more lines the box leaves out.
inline constexpr const char* kMaisAvisos = "… e mais %1.";
// The names the save dialogs offer, in the destination folder.
inline constexpr const char* kSugestaoRelatorio = "relatorio.csv";
inline constexpr const char* kSugestaoConferencia = "conferencia.csv";
inline constexpr const char* kSugestaoNotas = "notas.xlsx";
inline constexpr const char* kSugestaoConferenciaEfd = "conferencia-efd.xlsx";
// The dialog's button that leaves things as they were.
inline constexpr const char* kCancelar = "Cancelar";
// An error nobody expected met in a handler.
inline constexpr const char* kErroDesconhecido = "Erro desconhecido.";

}  // namespace ordivax::textos_janela
