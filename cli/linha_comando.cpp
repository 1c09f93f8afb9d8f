/*
 * Parses the command line, runs one of three commands and returns its outcome as a number.
 * Executar declares the options with CLI11, adjusts the arguments, parses them and hands the bound
 * variables to ExecutarChave, ExecutarAssinatura or ExecutarOrganizar. Verdicts and summaries go
 * to the output stream, refusals to the error stream; both are passed in, as are the clock and the
 * stop flag. Organizing has a fixed order: the request and its outputs are checked first, then the
 * run is made, and the reports are written last from its single result.
 */
#include "cli/linha_comando.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <regex>

#include "cli/codigos_saida.h"
#include "cli/janela_console.h"
#include "cli/textos.h"
#include "disco/caminho.h"
#include "ordivax_versao.h"
#include "organize/assinatura_arquivo.h"
#include "organize/cadeia_usuario.h"
#include "organize/efd_execucao.h"
#include "organize/notas_execucao.h"
#include "organize/organizar_arquivos.h"
#include "organize/relatorio.h"
#include "organize/saidas.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/chave_nfse.h"
#include "validation/conversao.h"
#include "validation/empresa.h"
#include "validation/util_texto.h"

namespace ordivax::cli {

namespace {

// Validates one key and writes "key<TAB>OK" or the reason; true when the key is valid.
bool VerificarChave(TValidaChaveNFe& validador, const std::string& sChave, std::ostream& saida) {
  std::string sVeredito;
  bool bValida = false;
  try {
    // A key of another kind is judged as that kind's: a national NFS-e's by its 50
    // characters, a CT-e's, CT-e OS's or MDF-e's by its model; any other as an NF-e's.
    const std::u16string sUtf16 = Utf8ParaUtf16(sChave);
    // The length counts UTF-16 units, so the text is converted first. The model is cut out only
    // when the length is exactly kTamanhoChave; any length other than the two tested leaves
    // especie empty.
    const std::optional<TEspecie> especie =
        sUtf16.size() == kTamanhoChaveNfse ? std::optional(TEspecie::NFSe)
        : sUtf16.size() == kTamanhoChave   ? EspecieDoModelo(std::u16string_view(sUtf16).substr(
                                                 kCampoModelo.iInicio, kCampoModelo.nTamanho))
                                           : std::nullopt;
    // NFe and NFCe go the same way as a key of no known kind; only the remaining kinds are passed
    // on by name.
    if (especie && *especie != TEspecie::NFe && *especie != TEspecie::NFCe) {
      validador.SetChave(sUtf16, *especie);
    } else {
      validador.SetChaveNFe(sUtf16);
    }
    const TReturnBoolean resultado = validador.GetResultado();
    bValida = !resultado.HasError;
    sVeredito = bValida ? std::string(textos::kOk) : Utf16ParaUtf8(resultado.Mensage);
  } catch (const EConvertError& e) {
    // Text that cannot be converted gets the exception's message as its verdict, and bValida is
    // still false. Other exceptions leave the function.
    sVeredito = e.what();
  }
  saida << sChave << '\t' << sVeredito << '\n';
  return bValida;
}

// Judges the keys in the order given, with one validator that receives each key in turn. The
// argument "-" stands for the lines of the input, read at that point: with "A - B", A comes first,
// then the lines, then B. A second "-" finds the input at its end and adds nothing.
TCodigoSaida ExecutarChave(const std::vector<std::string>& chaves, std::istream& entrada,
                           std::ostream& saida, const TRelogio& relogio) {
  TValidaChaveNFe validador(u"", relogio);
  bool bTodasValidas = true;
  for (const std::string& sArgumento : chaves) {
    if (sArgumento != "-") {
      // The &= operator calls VerificarChave even after an invalid key, so each key gets its line;
      // a short-circuiting && would stop the output at the first refusal.
      bTodasValidas &= VerificarChave(validador, sArgumento, saida);
      continue;
    }
    std::string sLinha;
    while (std::getline(entrada, sLinha)) {
      // getline removes only the line feed, so a list with CRLF line ends would leave a carriage
      // return inside the key. An empty line is not skipped: it is judged and reported like the
      // others.
      if (!sLinha.empty() && sLinha.back() == '\r') {
        sLinha.pop_back();
      }
      bTodasValidas &= VerificarChave(validador, sLinha, saida);
    }
  }
  saida.flush();
  return bTodasValidas ? TCodigoSaida::Sucesso : TCodigoSaida::Recusado;
}

// The built-in authorities and those of --cadeia; none when a bundle cannot be read (said).
std::shared_ptr<const TCadeiaIcp> Cadeia(const std::vector<std::string>& cadeias,
                                         std::ostream& erro) {
  std::vector<TCaminho> caminhos;
  for (const std::string& s : cadeias) {
    caminhos.push_back(CaminhoDeUtf8(s));
  }
  TCadeiaCarregada carregada = CarregarCadeia(caminhos, SistemaArquivosPadrao());
  if (!carregada.sErro.empty()) {
    erro << carregada.sErro << '\n';
    // The reason is already written, so a caller only has to turn the null pointer into its exit
    // code.
    return nullptr;
  }
  return carregada.cadeia;
}

// One line per file: its path, a tab and "OK" or why its signatures fail. Whatever one file
// holds, the others get their verdicts.
TCodigoSaida ExecutarAssinatura(const std::vector<std::string>& arquivos,
                                const std::vector<std::string>& cadeias, std::ostream& saida,
                                std::ostream& erro) {
  // Loaded once, ahead of the files: a bundle that cannot be read refuses the whole command before
  // any verdict is written.
  const std::shared_ptr<const TCadeiaIcp> cadeia = Cadeia(cadeias, erro);
  if (!cadeia) {
    return TCodigoSaida::Recusado;
  }
  TVerificadorAssinaturas verificador(cadeia);
  bool bTodasValidas = true;
  for (const std::string& sArquivo : arquivos) {
    TVereditoAssinatura v;
    try {
      v = VerificarArquivo(CaminhoDeUtf8(sArquivo), verificador, SistemaArquivosPadrao());
    } catch (const std::bad_alloc&) {
      // Exhausted memory says nothing about this file, so it ends the command instead of becoming
      // a verdict. This handler has to stay ahead of the next one, because bad_alloc derives from
      // std::exception.
      throw;
    } catch (const std::exception& e) {
      // Here the exception becomes the file's own verdict; the loop goes on and the command ends
      // as Recusado.
      v = {false, std::string(textos::kErroAoConferir) + e.what()};
    }
    saida << sArquivo << '\t' << (v.bValida ? std::string(textos::kOk) : v.sMotivo) << '\n';
    bTodasValidas &= v.bValida;
  }
  saida.flush();
  return bTodasValidas ? TCodigoSaida::Sucesso : TCodigoSaida::Recusado;
}

// What "organizar" was asked to do. The parser writes the texts, lists and plain switches directly
// into these fields; the flags that pair with a text, such as bRelatorio with sRelatorio, are set
// after parsing from the option's count, so they tell an option given from one left out without
// looking at the text. The lists need no flag: empty means not given.
struct TPedidoOrganizar {
  std::string sOrigem;
  std::string sDestino;
  std::string sRelatorio;
  bool bRelatorio = false;
  std::string sConferencia;
  bool bConferencia = false;
  std::string sNotas;
  bool bNotas = false;
  bool bSimular = false;
  bool bConteudo = false;
  bool bZip = false;
  bool bPorEmitente = false;
  std::string sEmpresa;
  bool bEmpresa = false;
  bool bAssinaturas = false;
  std::vector<std::string> cadeias;
  std::vector<std::string> efds;
  std::string sConferenciaEfd;
  bool bConferenciaEfd = false;
};

// Nothing is put between sQue and the opening quote, so a space there has to come from sQue
// itself.
void NaoGravado(std::ostream& erro, std::string_view sQue, const std::string& sArquivo,
                const std::string& sMotivo) {
  erro << sQue << '"' << sArquivo << "\": " << sMotivo << '\n';
}

// The exit code starts as that of the run's end and later steps may replace it: a lost output
// turns only Sucesso into Recusado, while a stop request turns whatever code there is into
// Interrompido. A null parar means that no stop can be asked for.
TCodigoSaida ExecutarOrganizar(const TPedidoOrganizar& pedido, std::ostream& saida,
                               std::ostream& erro, bool bTerminal, const TRelogio& relogio,
                               const std::atomic<bool>* parar) {
  // The --efd inputs and the --conferencia-efd workbook need each other, so either one alone is a
  // usage error, told before any path is looked at.
  if (!pedido.efds.empty() && !pedido.bConferenciaEfd) {
    erro << textos::kEfdSemSaida << '\n';
    return TCodigoSaida::Uso;
  }
  if (pedido.bConferenciaEfd && pedido.efds.empty()) {
    erro << textos::kSaidaSemEfd << '\n';
    return TCodigoSaida::Uso;
  }
  TOpcoesOrganizacao opcoes;
  opcoes.relogio = relogio;
  opcoes.parar = parar;
  opcoes.bSimular = pedido.bSimular;
  opcoes.bConteudo = pedido.bConteudo;
  // What the notes say is read from their content.
  if (pedido.bConferenciaEfd && !pedido.bConteudo) {
    // Turned on for the user and announced in the output, rather than refusing the request for
    // lack of --conteudo.
    opcoes.bConteudo = true;
    saida << textos::kEfdLigaConteudo << '\n';
  }
  opcoes.bZip = pedido.bZip;
  opcoes.bPorEmitente = pedido.bPorEmitente;
  opcoes.bConferencia = pedido.bConferencia;
  opcoes.bAssinaturas = pedido.bAssinaturas;
  // Without --cadeia no bundle is loaded here and the option keeps its default, unlike
  // ExecutarAssinatura, which calls Cadeia even with an empty list.
  if (!pedido.cadeias.empty()) {
    opcoes.cadeia = Cadeia(pedido.cadeias, erro);
    if (!opcoes.cadeia) {
      return TCodigoSaida::Recusado;
    }
  }
  if (pedido.bEmpresa) {
    std::string sErro;
    opcoes.empresa = LerEmpresa(pedido.sEmpresa, sErro);
    if (!opcoes.empresa) {
      erro << sErro << '\n';
      return TCodigoSaida::SemEmitente;
    }
  }
  // A workbook named without an extension is a workbook, as the window's save dialog makes it.
  const auto comExtensao = [](bool bPedido, std::string s) {
    // The dot is sought in the file's own name, not in its folders: "notas" and "pasta.a/notas"
    // gain ".xlsx", while "notas.v1" stays as it is. An option not given keeps its text untouched.
    if (bPedido && Utf8DeCaminho(NomeDoArquivo(CaminhoDeUtf8(s))).find('.') == std::string::npos) {
      s += ".xlsx";
    }
    return s;
  };
  const std::string sNotas = comExtensao(pedido.bNotas, pedido.sNotas);
  const std::string sConferenciaEfd = comExtensao(pedido.bConferenciaEfd, pedido.sConferenciaEfd);
  // Outputs never go among the sources or the filed documents, nor two to one file: refused
  // before anything is written.
  {
    std::vector<TSaida> saidas;
    // Runs parallel to saidas: entry i holds the message and the name to show for output i, and a
    // refusal's iSaida indexes it. With --relatorio and --notas, index 0 is the report and the
    // workbook's files start at 1. Both lists must grow together, which is why additions go
    // through acrescentar.
    std::vector<std::pair<std::string_view, std::string>> nomes;
    const auto acrescentar = [&](const TCaminho& s, std::string_view sQual, std::string_view sQue,
                                 const std::string& sNome) {
      saidas.push_back({s, sQual});
      nomes.emplace_back(sQue, sNome);
    };
    if (pedido.bRelatorio) {
      acrescentar(CaminhoDeUtf8(pedido.sRelatorio), textos_organizacao::kDoRelatorio,
                  textos::kRelatorioNaoGravado, pedido.sRelatorio);
    }
    if (pedido.bConferencia) {
      acrescentar(CaminhoDeUtf8(pedido.sConferencia), textos_organizacao::kDaConferencia,
                  textos::kConferenciaNaoGravada, pedido.sConferencia);
    }
    if (pedido.bNotas) {
      // A workbook may stand for more than one file on disk, so each path is entered separately
      // and a clash names the very file concerned.
      for (const TCaminho& s : ArquivosDaPlanilhaDeNotas(CaminhoDeUtf8(sNotas))) {
        acrescentar(s, textos_organizacao::kDasNotas, textos::kNotasNaoGravadas, Utf8DeCaminho(s));
      }
    }
    if (pedido.bConferenciaEfd) {
      for (const TCaminho& s : ArquivosDaConferenciaEfd(CaminhoDeUtf8(sConferenciaEfd))) {
        acrescentar(s, textos_organizacao::kDaConferenciaEfd, textos::kConferenciaEfdNaoGravada,
                    Utf8DeCaminho(s));
      }
    }
    if (const std::optional<TRecusaSaida> recusa =
            RecusarSaidas(saidas, CaminhoDeUtf8(pedido.sOrigem), CaminhoDeUtf8(pedido.sDestino),
                          opcoes.Sistema())) {
      NaoGravado(erro, nomes[recusa->iSaida].first, nomes[recusa->iSaida].second, recusa->sMotivo);
      return TCodigoSaida::Recusado;
    }
  }
  // A report or a check that cannot be written is refused before anything is listed.
  if (pedido.bRelatorio) {
    // Kept in opcoes because the same path goes to the run with the options and is used again by
    // GravarRelatorio afterwards.
    opcoes.sNaoListar = CaminhoDeUtf8(pedido.sRelatorio);
    const TStatus status = TestarRelatorio(opcoes.sNaoListar, opcoes.Sistema());
    if (!status.bOk) {
      NaoGravado(erro, textos::kRelatorioNaoGravado, pedido.sRelatorio, status.sErro);
      return TCodigoSaida::Recusado;
    }
  }
  if (pedido.bConferencia) {
    opcoes.sNaoListarConferencia = CaminhoDeUtf8(pedido.sConferencia);
    const TStatus status = TestarRelatorio(opcoes.sNaoListarConferencia, opcoes.Sistema());
    if (!status.bOk) {
      NaoGravado(erro, textos::kConferenciaNaoGravada, pedido.sConferencia, status.sErro);
      return TCodigoSaida::Recusado;
    }
  }
  if (pedido.bNotas) {
    const TStatus status = TestarNotas(CaminhoDeUtf8(sNotas), opcoes.Sistema());
    if (!status.bOk) {
      NaoGravado(erro, textos::kNotasNaoGravadas, sNotas, status.sErro);
      return TCodigoSaida::Recusado;
    }
  }
  if (pedido.bConferenciaEfd) {
    // These paths are tested one at a time, and the first that cannot be written ends the command
    // under its own name.
    for (const TCaminho& s : ArquivosDaConferenciaEfd(CaminhoDeUtf8(sConferenciaEfd))) {
      const TStatus status = TestarRelatorio(s, opcoes.Sistema());
      if (!status.bOk) {
        NaoGravado(erro, textos::kConferenciaEfdNaoGravada, Utf8DeCaminho(s), status.sErro);
        return TCodigoSaida::Recusado;
      }
    }
  }
  TResultadoOrganizacao r;
  {
    // The window lives only in this block, so its destructor has run before the summary is
    // written; r is declared outside to outlast it.
    TJanelaConsole janela(saida, erro, bTerminal);
    r = OrganizarArquivos(CaminhoDeUtf8(pedido.sOrigem), CaminhoDeUtf8(pedido.sDestino), janela,
                          opcoes);
  }
  const std::string sResumo = LinhaResumo(r);
  if (!sResumo.empty()) {
    saida << sResumo << '\n';
  }
  if (!r.sIndice.empty()) {
    saida << r.sIndice << '\n';
  }
  if (r.conferencia) {
    saida << LinhaConferencia(r.conferencia->totais) << '\n';
  }
  // Sends the summary out before the work on the outputs begins.
  saida.flush();
  TCodigoSaida codigo = CodigoDeSaida(r.fim);
  // A run refused before it started (a folder missing) has nothing to say: the outputs of an
  // earlier run stay as they were.
  if (r.fim == TFimOrganizacao::EntradaInvalida) {
    return codigo;
  }
  // A run that went well but whose report or check is lost did not do what was asked.
  const auto perdido = [&](std::string_view sQue, const std::string& sArquivo,
                           const TStatus& status) {
    NaoGravado(erro, sQue, sArquivo, status.sErro);
    // Only success is lowered, from 0 to 1. A run that ended with failures keeps 3 and an
    // interrupted one keeps 130, since those codes say more than a lost output.
    codigo = codigo == TCodigoSaida::Sucesso ? TCodigoSaida::Recusado : codigo;
  };
  if (pedido.bRelatorio) {
    const TStatus status = GravarRelatorio(*r.registro, opcoes.sNaoListar, opcoes.Sistema());
    if (!status.bOk) {
      perdido(textos::kRelatorioNaoGravado, pedido.sRelatorio, status);
    }
  }
  if (pedido.bConferencia) {
    // When the run brought no check, an empty one is written, so the file asked for is still
    // produced.
    const TStatus status = opcoes.Sistema().GravarArquivo(
        opcoes.sNaoListarConferencia,
        TextoConferencia(r.conferencia ? *r.conferencia : TConferenciaFeita{}));
    if (!status.bOk) {
      perdido(textos::kConferenciaNaoGravada, pedido.sConferencia, status);
    }
  }
  if (pedido.bNotas) {
    TStatus status;
    {
      TJanelaConsole janela(saida, erro, bTerminal);
      TOpcoesNotas opcoesNotas;
      // The workbook goes through the same file system object as the run and the other outputs.
      opcoesNotas.sistema = &opcoes.Sistema();
      // A run already stopped still gets the notes of what it decided; a stop asked during
      // the reading leaves the workbook unwritten.
      if (r.fim != TFimOrganizacao::Interrompida) {
        opcoesNotas.parar = parar;
      }
      status = GravarNotas(r, CaminhoDeUtf8(sNotas), janela, opcoesNotas);
    }
    if (!status.bOk) {
      perdido(textos::kNotasNaoGravadas, sNotas, status);
    }
    // Read after the window is gone, whether or not the workbook was written: a stop asked for
    // meanwhile outranks the Recusado that perdido may just have set.
    if (parar != nullptr && parar->load()) {
      codigo = TCodigoSaida::Interrompido;
    }
  }
  if (pedido.bConferenciaEfd) {
    TResultadoEfd efd;
    {
      TJanelaConsole janela(saida, erro, bTerminal);
      TOpcoesNotas opcoesNotas;
      opcoesNotas.sistema = &opcoes.Sistema();
      if (r.fim != TFimOrganizacao::Interrompida) {
        opcoesNotas.parar = parar;
      }
      std::vector<TCaminho> efds;
      for (const std::string& s : pedido.efds) {
        efds.push_back(CaminhoDeUtf8(s));
      }
      efd = GravarConferenciaEfd(r, efds, CaminhoDeUtf8(sConferenciaEfd), janela, opcoesNotas);
    }
    // Warnings are shown whether or not the workbook was written, and do not change the exit code
    // by themselves.
    for (const std::string& sAviso : efd.avisos) {
      erro << sAviso << '\n';
    }
    if (!efd.status.bOk) {
      perdido(textos::kConferenciaEfdNaoGravada, sConferenciaEfd, efd.status);
    } else {
      // Differences are findings: the exit code stays.
      saida << LinhaConferenciaEfd(efd.nDivergencias) << '\n';
    }
    // Unlike differences, a count above zero here turns success into Recusado even when the
    // workbook was written; other codes stay.
    if (efd.nIlegiveis > 0) {
      codigo = codigo == TCodigoSaida::Sucesso ? TCodigoSaida::Recusado : codigo;
    }
    // Tested last, so that a stop request wins over the codes set above.
    if (parar != nullptr && parar->load()) {
      codigo = TCodigoSaida::Interrompido;
    }
  }
  return codigo;
}

// The parser's own messages, in Portuguese.
std::string MensagemEmPortugues(const CLI::ParseError& e) {
  // The kind of error comes from the exception's class, but the details come from CLI11's English
  // text, so these searches depend on the library's wording and need checking when it is updated.
  // RequiredError and ArgumentMismatch fall back to a general sentence when no pattern matches.
  const std::string s = e.what();
  // The match holds iterators into s, so s has to be a named string that lives as long as m is
  // read.
  std::smatch m;
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
    // A missing command has the same class as a missing argument and must be told apart first: "A
    // subcommand is required" would also match the expression below and give "A subcommand" as the
    // name.
    if (s.find("subcommand") != std::string::npos) {
      return std::string(textos::kFaltaComando);
    }
    // From "ORIGEM is required" the group takes "ORIGEM".
    if (std::regex_search(s, m, std::regex("^(.+) is required"))) {
      return Formatar(textos::kObrigatorio, {m[1].str()});
    }
    return std::string(textos::kFaltaObrigatorio);
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    // The unexpected arguments follow the first ": " of the text; without that mark the list is
    // left empty.
    const auto iPos = s.find(": ");
    const std::string sExtras = iPos == std::string::npos ? std::string() : s.substr(iPos + 2);
    const bool bVarios = s.find("arguments were") != std::string::npos;
    return Formatar(bVarios ? textos::kArgumentosInesperados : textos::kArgumentoInesperado,
                    {sExtras});
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // Takes the first word without the colon behind it: the lazy group stops early enough to leave
    // the colon to the optional part, so "--notas: 1 required" gives "--notas".
    if (std::regex_search(s, m, std::regex("^(\\S+?):? "))) {
      return Formatar(textos::kValoresErradosPara, {m[1].str()});
    }
    return std::string(textos::kValoresErrados);
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr ||
      dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
    return std::string(textos::kValorInvalido);
  }
  return std::string(textos::kNaoEntendidos);
}

// Help in Portuguese: the labels of the parser's help text.
void TraduzirAjuda(CLI::App& app) {
  // Subcommands copy the formatter and the option defaults of their parent when they are created,
  // so this has to be called before any is added; otherwise their help would keep the English
  // labels. The first argument of each label is CLI11's own key and must match it exactly.
  auto formatador = std::make_shared<CLI::Formatter>();
  const auto rotulo = [&](const char* sOriginal, std::string_view sTraduzido) {
    formatador->label(sOriginal, std::string(sTraduzido));
  };
  rotulo("Usage", textos::kRotuloUso);
  rotulo("OPTIONS", textos::kRotuloOpcoes);
  rotulo("SUBCOMMAND", textos::kRotuloComando);
  rotulo("SUBCOMMANDS", textos::kRotuloComandos);
  rotulo("Positionals", textos::kRotuloArgumentos);
  rotulo("REQUIRED", textos::kRotuloObrigatorio);
  rotulo("TEXT", textos::kRotuloTexto);
  rotulo("Env", textos::kRotuloVariavel);
  rotulo("Needs", textos::kRotuloRequer);
  rotulo("Excludes", textos::kRotuloExclui);
  formatador->column_width(30);
  app.formatter(formatador);
  // Reaches only options added afterwards. Executar sets the help and version flags after this
  // call, so they fall into this group too.
  app.option_defaults()->group(std::string(textos::kGrupoOpcoes));
}

// Expects the program name at args[0]. The local variables bound to options are written by
// app.parse, so they must outlive it and mean nothing before it.
TCodigoSaida Executar(const std::vector<std::string>& args, std::istream& entrada,
                      std::ostream& saida, std::ostream& erro, bool bTerminal,
                      const TRelogio& relogio, const std::atomic<bool>* parar) {
  CLI::App app{std::string(textos::kDescricao), "ordivax-cli"};
  TraduzirAjuda(app);
  app.set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  app.set_version_flag("--version", std::string("ordivax-cli ") + ORDIVAX_VERSAO,
                       std::string(textos::kAjudaVersao));
  // Exactly one command: with none, the parser raises the RequiredError that MensagemEmPortugues
  // words as a missing command.
  app.require_subcommand(1);
  app.footer(std::string(textos::kRodape));

  std::vector<std::string> chaves;
  CLI::App* cmdChave = app.add_subcommand("chave", std::string(textos::kAjudaChave));
  cmdChave->group(std::string(textos::kGrupoComandos));
  cmdChave->set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  cmdChave->add_option("CHAVE", chaves, std::string(textos::kAjudaChaveArg))
      ->required()
      ->type_name("TEXTO");

  std::vector<std::string> arquivosAssinados;
  CLI::App* cmdAssinatura = app.add_subcommand("assinatura", std::string(textos::kAjudaAssinatura));
  cmdAssinatura->group(std::string(textos::kGrupoComandos));
  cmdAssinatura->set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  cmdAssinatura->add_option("ARQUIVO", arquivosAssinados, std::string(textos::kAjudaArquivoXml))
      ->required()
      ->type_name("ARQUIVO");
  std::vector<std::string> cadeiasAssinatura;
  // Each occurrence takes one value and the occurrences add up: "--cadeia a --cadeia b x.xml"
  // gives two bundles and one file to check.
  cmdAssinatura->add_option("--cadeia", cadeiasAssinatura, std::string(textos::kAjudaCadeia))
      ->type_name("ARQUIVO|PASTA")
      ->allow_extra_args(false)  // one bundle each time: the files after it are not bundles
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);

  TPedidoOrganizar pedido;
  CLI::App* cmdOrganizar = app.add_subcommand(
      "organizar", std::string(textos::kAjudaOrganizar) + " " + AjudaCodigosOrganizar());
  cmdOrganizar->group(std::string(textos::kGrupoComandos));
  cmdOrganizar->set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  // The pointers to these options are kept for counting their occurrences after parsing; the App
  // owns the options.
  CLI::Option* opRelatorio =
      cmdOrganizar
          ->add_option("--relatorio", pedido.sRelatorio, std::string(textos::kAjudaRelatorio))
          ->type_name("ARQUIVO.csv");
  CLI::Option* opConferencia =
      cmdOrganizar
          ->add_option("--conferencia", pedido.sConferencia, std::string(textos::kAjudaConferencia))
          ->type_name("ARQUIVO.csv");
  CLI::Option* opNotas =
      cmdOrganizar->add_option("--notas", pedido.sNotas, std::string(textos::kAjudaNotas))
          ->type_name("ARQUIVO.xlsx");
  cmdOrganizar->add_flag("--simular", pedido.bSimular, std::string(textos::kAjudaSimular));
  cmdOrganizar->add_flag("--conteudo", pedido.bConteudo, std::string(textos::kAjudaConteudo));
  cmdOrganizar->add_flag("--zip", pedido.bZip, std::string(textos::kAjudaZip));
  cmdOrganizar->add_flag("--por-emitente", pedido.bPorEmitente,
                         std::string(textos::kAjudaPorEmitente));
  cmdOrganizar->add_flag("--assinaturas", pedido.bAssinaturas,
                         std::string(textos::kAjudaAssinaturas));
  CLI::Option* opEmpresa =
      cmdOrganizar->add_option("--empresa", pedido.sEmpresa, std::string(textos::kAjudaEmpresa))
          ->type_name("DOC");
  cmdOrganizar->add_option("--cadeia", pedido.cadeias, std::string(textos::kAjudaCadeia))
      ->type_name("ARQUIVO|PASTA")
      ->allow_extra_args(false)  // one bundle each time: the files after it are not bundles
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // One value each time here too, or the folders written after --efd would be taken as more of its
  // values and ORIGEM and DESTINO would be missing.
  cmdOrganizar->add_option("--efd", pedido.efds, std::string(textos::kAjudaEfd))
      ->type_name("ARQUIVO|PASTA")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  CLI::Option* opConferenciaEfd = cmdOrganizar
                                      ->add_option("--conferencia-efd", pedido.sConferenciaEfd,
                                                   std::string(textos::kAjudaConferenciaEfd))
                                      ->type_name("ARQUIVO.xlsx");
  // Positional arguments are filled in the order they are declared, so ORIGEM has to stay ahead of
  // DESTINO.
  cmdOrganizar->add_option("ORIGEM", pedido.sOrigem, std::string(textos::kAjudaOrigem))
      ->required()
      ->type_name("PASTA");
  cmdOrganizar->add_option("DESTINO", pedido.sDestino, std::string(textos::kAjudaDestino))
      ->required()
      ->type_name("PASTA");

  // Keys are free text and may begin with '-': after "chave" everything but a request for help
  // is a key, as if "--" stood in front of them.
  std::vector<std::string> argumentos = args;
  // More than two means the program name, "chave" and at least one argument. "ordivax-cli chave
  // -12 34" becomes "ordivax-cli chave -- -12 34"; "chave" alone is left for the parser to report
  // the missing key.
  if (argumentos.size() > 2 && argumentos[1] == "chave") {
    const auto bAjudaOuFim = [](const std::string& s) {
      return s == "-h" || s == "--help" || s == "--";
    };
    // A single request for help, or a "--" already present, anywhere after the command leaves the
    // list as it came.
    if (std::none_of(argumentos.begin() + 2, argumentos.end(), bAjudaOuFim)) {
      argumentos.insert(argumentos.begin() + 2, "--");
    }
  }
  // CLI11 takes the arguments in reverse order, without the program name.
  std::vector<std::string> invertidos(argumentos.rbegin(), argumentos.rend());
  // Reversal puts the program name last: "ordivax-cli organizar a b" becomes b, a, organizar once
  // it is popped. The test is needed because pop_back on an empty vector is undefined.
  if (!invertidos.empty()) {
    invertidos.pop_back();
  }
  try {
    // Help and version requests also arrive as exceptions derived from ParseError, so their
    // handlers come first; behind the general one they would end as usage errors with code 64.
    app.parse(invertidos);
  } catch (const CLI::CallForHelp&) {
    // When a command was already recognised, CLI11 gives that command's help instead of the
    // general one. The line below adds a line break only if the text lacks it.
    const std::string sAjuda = app.help();
    saida << sAjuda << (sAjuda.empty() || sAjuda.back() != '\n' ? "\n" : "");
    return TCodigoSaida::Sucesso;
  } catch (const CLI::CallForVersion& e) {
    saida << e.what() << '\n';
    return TCodigoSaida::Sucesso;
  } catch (const CLI::ParseError& e) {
    erro << textos::kErroArgumentos << MensagemEmPortugues(e) << '\n' << textos::kVejaAjuda << '\n';
    return TCodigoSaida::Uso;
  }

  if (cmdChave->parsed()) {
    return ExecutarChave(chaves, entrada, saida, relogio);
  }
  if (cmdAssinatura->parsed()) {
    return ExecutarAssinatura(arquivosAssinados, cadeiasAssinatura, saida, erro);
  }
  if (cmdOrganizar->parsed()) {
    // Counts exist only after parsing, so the flags are filled here, just before the request is
    // handed over.
    pedido.bRelatorio = opRelatorio->count() > 0;
    pedido.bConferencia = opConferencia->count() > 0;
    pedido.bNotas = opNotas->count() > 0;
    pedido.bEmpresa = opEmpresa->count() > 0;
    pedido.bConferenciaEfd = opConferenciaEfd->count() > 0;
    return ExecutarOrganizar(pedido, saida, erro, bTerminal, relogio, parar);
  }
  // A command declared above without a branch here would end as a usage error.
  return TCodigoSaida::Uso;
}

}  // namespace

// Catches nothing itself: Executar handles only what the parser throws, so other exceptions, such
// as the bad_alloc that ExecutarAssinatura lets through, reach the caller, who has to choose the
// exit code for them.
int ExecutarLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                         std::ostream& saida, std::ostream& erro, bool bTerminal,
                         const TRelogio& relogio, const std::atomic<bool>* parar) {
  return Numero(Executar(args, entrada, saida, erro, bTerminal, relogio, parar));
}

}  // namespace ordivax::cli
