// The system's common errors reach the user in Portuguese on both platforms, from real faults of
// the real disk; any other keeps the system's own text.
#include "disco/erros_comuns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "disco/sistema_arquivos.h"
#include "tests/apoio.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;

TEST(ErrosComuns, FalhasReaisDoDiscoEmPortugues) {
  teste::TPastaTemporaria tmp;
  TSistemaArquivos& disco = SistemaArquivosPadrao();
  teste::EscreverArquivo(tmp.Caminho() / "arquivo", "x");
  fs::create_directories(tmp.Caminho() / "pasta");

  std::string s;
  bool bGrande = false;
  EXPECT_EQ(disco.LerArquivo(tmp.Texto("nao-existe.xml"), 100, s, bGrande).sErro,
            "arquivo ou pasta não encontrado");
  // A folder where a file is asked for, a file where a folder is.
  const std::string sPastaNoLugar = disco.GravarArquivo(tmp.Texto("pasta"), "x").sErro;
  EXPECT_TRUE(sPastaNoLugar == "é uma pasta" || sPastaNoLugar == "permissão negada")
      << sPastaNoLugar;
  EXPECT_EQ(disco.ForceDirectories(tmp.Texto("arquivo/sub")).sErro, "não é uma pasta");
}

TEST(ErrosComuns, SoOsComunsSaoTraduzidos) {
  for (const TErroComum e :
       {TErroComum::NaoEncontrado, TErroComum::PermissaoNegada, TErroComum::DiscoCheio,
        TErroComum::SomenteLeitura, TErroComum::JaExiste, TErroComum::NaoEhPasta,
        TErroComum::EhPasta, TErroComum::NomeLongoDemais, TErroComum::EmUso}) {
    EXPECT_FALSE(TextoDoErro(e).empty());
  }
  EXPECT_EQ(ErroComum(0), std::nullopt);
  EXPECT_EQ(ErroComum(987654), std::nullopt);
}

}  // namespace
}  // namespace ordivax
