#include "cli/linha_comando.h"

#include "ordivax_versao.h"
#include "tests/apoio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ordivax::cli {
namespace {

struct Saida {
  int iCodigo;
  std::string sSaida;
  std::string sErro;
};

Saida Executar(std::vector<std::string> args, const std::string& sEntrada = "") {
  args.insert(args.begin(), "ordivax-cli");
  std::istringstream entrada(sEntrada);
  std::ostringstream saida;
  std::ostringstream erro;
  const int iCodigo = ExecutarLinhaComando(args, entrada, saida, erro);
  return {iCodigo, saida.str(), erro.str()};
}

// These tests run on whatever date the machine has, so they use keys whose year is checked
// against that date only through the message they print.
const std::string kValida = "35260711222333000181550010000001231123456786";

TEST(LinhaComandoChave, UmaLinhaPorChaveECodigoDeSaida) {
  Saida r = Executar({"chave", kValida});
  if (r.sSaida.find("Ano inválido.") != std::string::npos) {
    GTEST_SKIP() << "a chave de 2026 está fora da janela de anos de hoje";
  }
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_EQ(r.sSaida, kValida + "\tOK\n");

  r = Executar({"chave", kValida, "123", kValida.substr(0, 43) + "7"});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, kValida + "\tOK\n" + "123\tA chave de acesso deve conter 44 caracteres.\n" +
                          kValida.substr(0, 43) + "7\tA chave informada é inválida.\n");
}

TEST(LinhaComandoChave, ErroDeConversaoViraMotivo) {
  std::string sChave = kValida;
  sChave[30] = 'X';
  const Saida r = Executar({"chave", sChave});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, sChave + "\t'X' is not a valid integer value\n");
}

TEST(LinhaComandoChave, LeDaEntradaPadraoSemORetornoDeCarro) {
  const Saida r = Executar({"chave", "-"}, kValida + "\r\n\n" + "abc\r\n" + kValida);
  EXPECT_EQ(r.sSaida, kValida + "\tOK\n" + "\tA chave de acesso deve conter 44 caracteres.\n" +
                          "abc\tA chave de acesso deve conter 44 caracteres.\n" + kValida +
                          "\tOK\n");
  EXPECT_EQ(r.iCodigo, 1);
}

TEST(LinhaComandoChave, ChaveQueComecaComHifenNaoEhOpcao) {
  const std::string sHifen = "-B" + kValida.substr(2);
  const std::string sAjudaColada = "-h" + kValida.substr(2);
  const Saida r = Executar({"chave", sHifen, sAjudaColada, "-"}, kValida + "\n");
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, sHifen + "\tCódigo da UF inválido.\n" + sAjudaColada +
                          "\tCódigo da UF inválido.\n" + kValida + "\tOK\n");
  EXPECT_EQ(Executar({"chave", "--", sHifen}).sSaida, sHifen + "\tCódigo da UF inválido.\n");
}

TEST(LinhaComando, AjudaEmPortuguesEErrosDeUso) {
  Saida r = Executar({"--help"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("chave"), std::string::npos);
  EXPECT_NE(r.sSaida.find("Mostra esta ajuda"), std::string::npos);

  r = Executar({"chave", "--help"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("entrada padrão"), std::string::npos);

  // The version is the project's, the same that the packages and the Windows records carry.
  r = Executar({"--version"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_EQ(r.sSaida, "ordivax-cli " ORDIVAX_VERSAO "\n");
  EXPECT_NE(Executar({"--help"}).sSaida.find("--version"), std::string::npos);

  for (const auto& args : {std::vector<std::string>{}, {"chave"}, {"desconhecido"}}) {
    r = Executar(args);
    EXPECT_NE(r.iCodigo, 0);
    EXPECT_NE(r.sErro.find("Erro nos argumentos"), std::string::npos);
  }
}

}  // namespace
}  // namespace ordivax::cli

namespace ordivax::cli {
namespace {

namespace fs = std::filesystem;

TEST(LinhaComandoOrganizar, CodigosDeSaidaPorDesfecho) {
  teste::TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "origem";
  const fs::path destino = tmp.Caminho() / "destino";
  teste::EscreverArquivo(origem / "a" / (kValida + "-procNFe.xml"), "nfe");
  fs::create_directories(destino);
  fs::create_directories(tmp.Caminho() / "vazia");
  // A file where the issuer's folder must go: the folder cannot be created.
  const fs::path bloqueado = tmp.Caminho() / "bloqueado";
  teste::EscreverArquivo(bloqueado / "11222333000181", "não é pasta");

  const std::string o = origem.string();
  Saida r = Executar({"organizar", o, destino.string()});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_EQ(r.sSaida, "Organizando Arquivos\nArquivos organizados com sucesso.\n");
  EXPECT_TRUE(fs::exists(destino / "11222333000181" / "NFe" / "202607" / (kValida + "-nfe.xml")));

  r = Executar({"organizar", "", destino.string()});
  EXPECT_EQ(r.iCodigo, 1);
  EXPECT_EQ(r.sSaida, "Informe a pasta de origem\n");

  r = Executar({"organizar", (tmp.Caminho() / "vazia").string(), destino.string()});
  EXPECT_EQ(r.iCodigo, 2);
  EXPECT_EQ(r.sSaida, "Organizando Arquivos\nA chave de acesso deve conter 44 caracteres.\n");

  r = Executar({"organizar", o, bloqueado.string()});
  EXPECT_EQ(r.iCodigo, 3);
  EXPECT_NE(r.sSaida.find("Organização concluída com 3 falha(s)."), std::string::npos) << r.sSaida;
  // No progress bar when standard error is not a terminal.
  EXPECT_EQ(r.sErro, "");
}

}  // namespace
}  // namespace ordivax::cli
