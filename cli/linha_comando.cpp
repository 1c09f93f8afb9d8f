#include "cli/linha_comando.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <istream>
#include <ostream>

#include "cli/janela_console.h"
#include "cli/textos.h"
#include "ordivax_versao.h"
#include "organize/caminho.h"
#include "organize/organizar_arquivos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax::cli {

namespace {

// Validates one key and writes "key<TAB>OK" or the reason; true when the key is valid.
bool VerificarChave(TValidaChaveNFe& validador, const std::string& sChave, std::ostream& saida) {
  std::string sVeredito;
  bool bValida = false;
  try {
    validador.SetChaveNFe(Utf8ParaUtf16(sChave));
    const TReturnBoolean resultado = validador.GetResultado();
    bValida = !resultado.HasError;
    sVeredito = bValida ? std::string(textos::kOk) : Utf16ParaUtf8(resultado.Mensage);
  } catch (const EConvertError& e) {
    sVeredito = e.what();
  }
  saida << sChave << '\t' << sVeredito << '\n';
  return bValida;
}

int ExecutarChave(const std::vector<std::string>& chaves, std::istream& entrada,
                  std::ostream& saida) {
  TValidaChaveNFe validador(u"");
  bool bTodasValidas = true;
  for (const std::string& sArgumento : chaves) {
    if (sArgumento != "-") {
      bTodasValidas &= VerificarChave(validador, sArgumento, saida);
      continue;
    }
    std::string sLinha;
    while (std::getline(entrada, sLinha)) {
      if (!sLinha.empty() && sLinha.back() == '\r') {
        sLinha.pop_back();
      }
      bTodasValidas &= VerificarChave(validador, sLinha, saida);
    }
  }
  saida.flush();
  return bTodasValidas ? 0 : 1;
}

int CodigoDeSaida(TFimOrganizacao fim) {
  switch (fim) {
    case TFimOrganizacao::Sucesso:
      return 0;
    case TFimOrganizacao::EntradaInvalida:
      return 1;
    case TFimOrganizacao::EmitenteInvalido:
      return 2;
    case TFimOrganizacao::ComFalhas:
      return 3;
  }
  return 3;
}

int ExecutarOrganizar(const std::string& sOrigem, const std::string& sDestino, std::ostream& saida,
                      std::ostream& erro, bool bTerminal) {
  TJanelaConsole janela(saida, erro, bTerminal);
  const TResultadoOrganizacao r =
      OrganizarArquivos(CaminhoDeUtf8(sOrigem), CaminhoDeUtf8(sDestino), janela);
  return CodigoDeSaida(r.fim);
}

}  // namespace

int ExecutarLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                         std::ostream& saida, std::ostream& erro, bool bTerminal) {
  CLI::App app{std::string(textos::kDescricao), "ordivax-cli"};
  app.set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  app.set_version_flag("--version", std::string("ordivax-cli ") + ORDIVAX_VERSAO,
                       std::string(textos::kAjudaVersao));
  app.require_subcommand(1);
  app.footer(std::string(textos::kRodape));

  std::vector<std::string> chaves;
  CLI::App* cmdChave = app.add_subcommand("chave", std::string(textos::kAjudaChave));
  cmdChave->set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  cmdChave->add_option("CHAVE", chaves, std::string(textos::kAjudaChaveArg))->required();

  std::string sOrigem;
  std::string sDestino;
  CLI::App* cmdOrganizar = app.add_subcommand("organizar", std::string(textos::kAjudaOrganizar));
  cmdOrganizar->set_help_flag("-h,--help", std::string(textos::kAjudaAjuda));
  cmdOrganizar->add_option("ORIGEM", sOrigem, std::string(textos::kAjudaOrigem))->required();
  cmdOrganizar->add_option("DESTINO", sDestino, std::string(textos::kAjudaDestino))->required();

  // Keys are free text and may begin with '-': after "chave" everything but a request for help
  // is a key, as if "--" stood in front of them.
  std::vector<std::string> argumentos = args;
  if (argumentos.size() > 2 && argumentos[1] == "chave") {
    const auto bAjudaOuFim = [](const std::string& s) {
      return s == "-h" || s == "--help" || s == "--";
    };
    if (std::none_of(argumentos.begin() + 2, argumentos.end(), bAjudaOuFim)) {
      argumentos.insert(argumentos.begin() + 2, "--");
    }
  }
  // CLI11 takes the arguments in reverse order, without the program name.
  std::vector<std::string> invertidos(argumentos.rbegin(), argumentos.rend());
  if (!invertidos.empty()) {
    invertidos.pop_back();
  }
  try {
    app.parse(invertidos);
  } catch (const CLI::CallForHelp&) {
    saida << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    saida << e.what() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    erro << textos::kErroArgumentos << e.what() << '\n' << textos::kVejaAjuda << '\n';
    return kCodigoUso;
  }

  if (cmdChave->parsed()) {
    return ExecutarChave(chaves, entrada, saida);
  }
  if (cmdOrganizar->parsed()) {
    return ExecutarOrganizar(sOrigem, sDestino, saida, erro, bTerminal);
  }
  return kCodigoUso;
}

}  // namespace ordivax::cli
