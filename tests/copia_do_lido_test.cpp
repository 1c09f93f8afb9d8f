// A file read whole to be recognised is copied from the bytes read, without opening it again:
// the bytes kept at once are bounded, and the copy written from them is the one the file itself
// would give (bytes, modification time, permission bits, the target replaced only when complete).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "disco/sistema_arquivos.h"
#include "organize/conteudo_guardado.h"
#include "tests/apoio.h"

namespace ordivax::teste {
namespace {

constexpr std::size_t kMeio = TLimiteGuardados::kMaximo / 2;

TEST(CopiaDoLido, OLimiteRecusaOQueNaoCabeEVoltaAoSerSolto) {
  TLimiteGuardados limite;
  const TAtributosArquivo atributos{0644, {1'780'000'000, 5}, {}};
  std::string a(kMeio, 'a');
  std::string b(kMeio, 'b');
  std::string c(kMeio, 'c');
  auto guardadoA = TConteudoGuardado::Guardar(a, atributos, limite);
  auto guardadoB = TConteudoGuardado::Guardar(b, atributos, limite);
  ASSERT_TRUE(guardadoA && guardadoB);
  EXPECT_EQ(guardadoA->Conteudo(), std::string(kMeio, 'a'));
  EXPECT_EQ(guardadoA->Atributos().modificacao, atributos.modificacao);
  // Full (a string holds a byte more than its length): the third is refused and left as it was.
  EXPECT_EQ(TConteudoGuardado::Guardar(c, atributos, limite), nullptr);
  EXPECT_EQ(c, std::string(kMeio, 'c'));
  guardadoA.reset();
  EXPECT_NE(TConteudoGuardado::Guardar(c, atributos, limite), nullptr);
}

// A reader's buffer that once held a large file keeps its memory: only the bytes are kept, in a
// buffer of their own size, which is all the bound counts.
TEST(CopiaDoLido, BufferGrandeDeArquivoPequenoFicaComQuemLe) {
  TLimiteGuardados limite;
  std::string sBuffer;
  sBuffer.reserve(TLimiteGuardados::kMaximo);
  sBuffer = "<nfeProc/>";
  auto guardado = TConteudoGuardado::Guardar(sBuffer, {}, limite);
  ASSERT_NE(guardado, nullptr);
  EXPECT_EQ(guardado->Conteudo(), "<nfeProc/>");
  EXPECT_GE(sBuffer.capacity(), TLimiteGuardados::kMaximo);
  std::string sOutro(TLimiteGuardados::kMaximo - 4096, 'x');
  EXPECT_NE(TConteudoGuardado::Guardar(sOutro, {}, limite), nullptr);
}

// The copy written from the bytes read equals the copy of the file: over a missing target and
// over one with other bytes, with the source's time and permissions and no temporary left; into
// a folder that is not there it fails and creates nothing. Where the disk gives no attributes
// (Windows) the copy is made from the file, with the same outcome.
TEST(CopiaDoLido, CopiaIgualADoArquivo) {
  TPastaTemporaria tmp;
  const std::string sNota = "<nfeProc versao=\"4.00\">nota</nfeProc>";
  const fs::path origem = tmp.Caminho() / "origem.xml";
  EscreverArquivo(origem, sNota);
  const auto data = fs::file_time_type::clock::now() - std::chrono::hours(24 * 40);
  fs::last_write_time(origem, data);
  fs::permissions(origem, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_directories(tmp.Caminho() / "d");
  EscreverArquivo(tmp.Caminho() / "d" / "existente.xml", "outros bytes, mais longos que a nota");

  TSistemaArquivos& disco = SistemaArquivosPadrao();
  std::string sLido;
  bool bGrandeDemais = true;
  std::optional<TAtributosArquivo> atributos;
  ASSERT_TRUE(
      disco.LerParaCopiar(tmp.Texto("origem.xml"), 1 << 20, sLido, bGrandeDemais, atributos).bOk);
  EXPECT_EQ(sLido, sNota);
  EXPECT_FALSE(bGrandeDemais);
#ifdef _WIN32
  EXPECT_FALSE(atributos);
  atributos.emplace();
#else
  ASSERT_TRUE(atributos);
  EXPECT_EQ(atributos->iModo, 0640u);
#endif
  for (const char* sAlvo : {"novo.xml", "existente.xml"}) {
    SCOPED_TRACE(sAlvo);
    const TStatus status = disco.CopiarLido(tmp.Texto("origem.xml"), sLido, *atributos,
                                            tmp.Texto(fs::path("d") / sAlvo));
    ASSERT_TRUE(status.bOk) << status.sErro;
    const fs::path alvo = tmp.Caminho() / "d" / sAlvo;
    EXPECT_EQ(LerArquivo(alvo), sNota);
    EXPECT_EQ(fs::last_write_time(alvo), fs::last_write_time(origem));
#ifndef _WIN32
    EXPECT_EQ(fs::status(alvo).permissions(), fs::status(origem).permissions());
#endif
  }
  EXPECT_EQ(Arvore(tmp.Caminho() / "d").size(), 2u);  // no temporary beside the targets

  const TStatus semPasta = disco.CopiarLido(tmp.Texto("origem.xml"), sLido, *atributos,
                                            tmp.Texto(fs::path("sumiu") / "x.xml"));
  EXPECT_FALSE(semPasta.bOk);
  EXPECT_FALSE(semPasta.sErro.empty());
  EXPECT_FALSE(fs::exists(tmp.Caminho() / "sumiu"));
}

}  // namespace
}  // namespace ordivax::teste
