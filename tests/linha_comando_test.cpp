#include "cli/linha_comando.h"

#include <gtest/gtest.h>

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

TEST(LinhaComando, AjudaEmPortuguesEErrosDeUso) {
  Saida r = Executar({"--help"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("chave"), std::string::npos);
  EXPECT_NE(r.sSaida.find("Mostra esta ajuda"), std::string::npos);

  r = Executar({"chave", "--help"});
  EXPECT_EQ(r.iCodigo, 0);
  EXPECT_NE(r.sSaida.find("entrada padrão"), std::string::npos);

  for (const auto& args : {std::vector<std::string>{}, {"chave"}, {"desconhecido"}}) {
    r = Executar(args);
    EXPECT_NE(r.iCodigo, 0);
    EXPECT_NE(r.sErro.find("Erro nos argumentos"), std::string::npos);
  }
}

}  // namespace
}  // namespace ordivax::cli
