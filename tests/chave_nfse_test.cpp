// The national NFS-e's 50-character key: a real one, and each field's check.
#include "validation/chave_nfse.h"

#include <gtest/gtest.h>

#include <string>

namespace ordivax {
namespace {

// A real key: provider 30.977.176/0001-69, number 6581, May 2026, Curitiba's code.
const std::string kReal = "41058052230977176000169000000000658126057203858123";

// Replaces characters from iPos and recomputes the check digit (weights 2 to 9 from the right;
// letters weigh their code minus 48).
std::string Trocar(std::string s, std::size_t iPos, std::string_view sTrecho) {
  s.replace(iPos, sTrecho.size(), sTrecho);
  int iSoma = 0;
  for (std::size_t i = 0; i < 49; ++i) {
    iSoma += (s[i] - 48) * static_cast<int>(2 + (48 - i) % 8);
  }
  const int r = iSoma % 11;
  s[49] = static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  return s;
}

TEST(ChaveNfse, UmaChaveDeVerdadeEOsCampos) {
  EXPECT_EQ(RecusaChaveNfse(kReal), std::nullopt);
  const std::optional<TCamposChaveNfse> c = CamposChaveNfse(kReal);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->sMunicipio, "4105805");
  EXPECT_EQ(c->cAmbiente, '2');
  EXPECT_EQ(c->cInscricao, '2');
  EXPECT_EQ(c->sPrestador, "30977176000169");
  EXPECT_EQ(c->sNumero, "0000000006581");
  EXPECT_EQ(c->sAno, "26");
  EXPECT_EQ(c->sMes, "05");
  EXPECT_EQ(c->sCodigo, "720385812");
  EXPECT_EQ(c->cDv, '3');
}

TEST(ChaveNfse, CadaCampoRecusadoComOMotivo) {
  const struct {
    std::string sChave;
    std::optional<std::string> sMotivo;
  } casos[] = {
      {kReal.substr(0, 49), "A chave de acesso da NFS-e deve conter 50 caracteres."},
      {kReal + "0", "A chave de acesso da NFS-e deve conter 50 caracteres."},
      {"", "A chave de acesso da NFS-e deve conter 50 caracteres."},
      {Trocar(kReal, 49, "4").substr(0, 49) + "4", "A chave da NFS-e informada é inválida."},
      {Trocar(kReal, 30, "x"),
       "A chave de acesso da NFS-e só tem algarismos (e letras maiúsculas no CNPJ)."},
      {Trocar(kReal, 0, "99"), "Código do município inválido."},
      {Trocar(kReal, 7, "3"), "Ambiente gerador inválido."},
      {Trocar(kReal, 7, "1"), std::nullopt},
      {Trocar(kReal, 8, "0"), "Tipo de inscrição do prestador inválido."},
      {Trocar(kReal, 9, "30977176000160"), "CNPJ ou CPF do prestador inválido."},
      // A person: "000" and a valid CPF; the CPF's form with tpInsc 2 is no CNPJ.
      {Trocar(Trocar(kReal, 8, "1"), 9, "00052998224725"), std::nullopt},
      {Trocar(kReal, 9, "00052998224725"), "CNPJ ou CPF do prestador inválido."},
      {Trocar(Trocar(kReal, 8, "1"), 9, "00152998224725"), "CNPJ ou CPF do prestador inválido."},
      // The alphanumeric CNPJ, letters weighed as its rule weighs them.
      {Trocar(kReal, 9, "12ABC34501DE35"), std::nullopt},
      {Trocar(Trocar(kReal, 8, "1"), 9, "12ABC34501DE35"),
       "A chave de acesso da NFS-e só tem algarismos (e letras maiúsculas no CNPJ)."},
      {Trocar(kReal, 38, "13"), "Mês inválido."},
      {Trocar(kReal, 38, "00"), "Mês inválido."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sChave);
    EXPECT_EQ(RecusaChaveNfse(caso.sChave), caso.sMotivo);
  }
}

}  // namespace
}  // namespace ordivax
