// The digest of a run's failures: the first ten in listing order, whatever order they came in.
#include "organize/falhas.h"

#include <gtest/gtest.h>

#include <string>

namespace ordivax {
namespace {

TEST(Falhas, PrimeirasEmOrdemDeListagemEQuantasMais) {
  TRegistroOrganizacao registro;
  const auto nome = [](int i) { return std::string(1, 'a').append(std::to_string(i)); };
  for (int i = 0; i < 15; ++i) {
    registro.arquivos.Acrescentar(CaminhoDeUtf8(nome(i)));
    registro.decisoes.emplace_back();
  }
  TFalhas falhas(registro);
  // Copies finish in any order: from the last entry to the first.
  for (int i = 14; i >= 0; --i) {
    falhas.Falhar(static_cast<std::uint32_t>(i), i % 2 == 0 ? "par" : "ímpar");
  }
  falhas.RegistrarPasta(CaminhoDeUtf8("D"), "sem espaço");
  EXPECT_EQ(falhas.Total(), 16u);
  std::string sEsperado = "D: sem espaço\n";
  for (int i = 0; i < 9; ++i) {
    sEsperado.append(nome(i)).append(": ").append(i % 2 == 0 ? "par" : "ímpar").append("\n");
  }
  EXPECT_EQ(falhas.Relatorio(), sEsperado + "e mais 6.");
  EXPECT_EQ(registro.decisoes[3].situacao, TSituacao::Falhou);
  EXPECT_EQ(registro.Motivo(3), "ímpar");
  EXPECT_EQ(registro.decisoes[3].iMotivo, registro.decisoes[5].iMotivo);  // stored once
}

TEST(Falhas, UmaSoSemLinhaAMais) {
  TRegistroOrganizacao registro;
  registro.arquivos.Acrescentar(CaminhoDeUtf8("x"));
  registro.decisoes.emplace_back();
  TFalhas falhas(registro);
  EXPECT_EQ(falhas.Relatorio(), "");
  falhas.Falhar(0, "disco cheio");
  EXPECT_EQ(falhas.Relatorio(), "x: disco cheio");
}

}  // namespace
}  // namespace ordivax
