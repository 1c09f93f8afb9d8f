// The real disk's folder creation: a run makes its month folders one call each, but every case a
// destination can hold must still end in the folder or in an error, never in a false success.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "disco/sistema_arquivos.h"
#include "tests/apoio.h"

namespace ordivax::teste {
namespace {

TEST(CriarPastas, CadaCasoTerminaNaPastaOuEmErro) {
  TPastaTemporaria tmp;
  // A regular file that stands in the way, both as the folder asked for and as a parent of it.
  EscreverArquivo(tmp.Caminho() / "arquivo", "não é pasta");
  fs::create_directories(tmp.Caminho() / "existe" / "NFe");
  const struct {
    const char* sNome;
    fs::path sRelativo;
    // Decides three things at once: the status, whether the error text is empty, and whether the
    // folder is really on the disk afterwards.
    bool bOk;
  } casos[] = {
      {"uma pasta nova", "nova", true},
      {"três níveis faltando", fs::path("a") / "b" / "c", true},
      {"a pasta já existe", fs::path("existe") / "NFe", true},
      {"só o último nível falta", fs::path("existe") / "NFe" / "202607", true},
      {"separador no fim", fs::path("fim") / "202607" / "", true},
      {"um arquivo no lugar da pasta", "arquivo", false},
      {"um arquivo no meio do caminho", fs::path("arquivo") / "NFe" / "202607", false},
  };
  // The cases share one tree and run in order, so each uses its own names or the folders made
  // above, lest one prepare the ground for another.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sNome);
    const TStatus status = SistemaArquivosPadrao().ForceDirectories(tmp.Texto(c.sRelativo));
    EXPECT_EQ(status.bOk, c.bOk) << status.sErro;
    EXPECT_EQ(status.sErro.empty(), c.bOk);
    EXPECT_EQ(fs::is_directory(tmp.Caminho() / c.sRelativo), c.bOk);
  }
  // The refused cases must not have replaced or emptied the file to make room for a folder.
  EXPECT_EQ(LerArquivo(tmp.Caminho() / "arquivo"), "não é pasta");
  EXPECT_EQ(SistemaArquivosPadrao().ForceDirectories(TCaminho()).bOk, false);
}

#ifndef _WIN32
TEST(CriarPastas, LigacaoParaPastaServeLigacaoQuebradaNao) {
  TPastaTemporaria tmp;
  fs::create_directories(tmp.Caminho() / "real");
  fs::create_directory_symlink(tmp.Caminho() / "real", tmp.Caminho() / "ligada");
  // Nothing creates "sumiu", so this link leads nowhere and can't count as an existing folder.
  fs::create_directory_symlink(tmp.Caminho() / "sumiu", tmp.Caminho() / "quebrada");
  EXPECT_TRUE(SistemaArquivosPadrao().ForceDirectories(tmp.Texto("ligada")).bOk);
  EXPECT_TRUE(SistemaArquivosPadrao().ForceDirectories(tmp.Texto(fs::path("ligada") / "NFe")).bOk);
  // Creation went through the link: the new folder is found under the real one.
  EXPECT_TRUE(fs::is_directory(tmp.Caminho() / "real" / "NFe"));
  EXPECT_FALSE(SistemaArquivosPadrao().ForceDirectories(tmp.Texto("quebrada")).bOk);
}
#endif

}  // namespace
}  // namespace ordivax::teste
