// Exit codes: each run's end has its code, and the help lists the codes from the same place.
#include "cli/codigos_saida.h"

#include <gtest/gtest.h>

namespace ordivax::cli {
namespace {

TEST(CodigosSaida, UmCodigoPorDesfecho) {
  const struct {
    TFimOrganizacao fim;
    int iCodigo;
  } casos[] = {{TFimOrganizacao::Sucesso, 0},
               {TFimOrganizacao::EntradaInvalida, 1},
               {TFimOrganizacao::EmitenteInvalido, 2},
               {TFimOrganizacao::ComFalhas, 3},
               {TFimOrganizacao::Interrompida, 130}};
  for (const auto& c : casos) {
    EXPECT_EQ(Numero(CodigoDeSaida(c.fim)), c.iCodigo);
  }
  EXPECT_EQ(Numero(TCodigoSaida::Uso), 64);
  EXPECT_EQ(Numero(TCodigoSaida::ErroInterno), 70);
}

TEST(CodigosSaida, AjudaFeitaDaTabela) {
  EXPECT_EQ(AjudaCodigosOrganizar(),
            "Sai com 0 em caso de sucesso, 1 quando uma pasta falta ou não existe ou o relatório "
            "não pode ser gravado, 2 quando a chave do emitente ou o CNPJ ou CPF da empresa é "
            "inválido ou nenhum arquivo é reconhecido, 3 quando arquivos falharam, 130 quando "
            "interrompido (Ctrl+C).");
}

}  // namespace
}  // namespace ordivax::cli
