/*
 * Checks the recursive file listing, the attribute test and the path list it fills, using real
 * files in temporary folders. Most listing cases go through Listar, which runs ListarArquivos and
 * turns the result into UTF-8 strings, so one comparison covers content, order and count. Two
 * cases call ListarArquivos directly, because they need a list that already holds an entry or the
 * path's raw bytes. The link and invalid-name cases are built only outside Windows.
 */
#include "organize/listar_arquivos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apoio.h"

namespace ordivax {
namespace {

using teste::EscreverArquivo;
using teste::TPastaTemporaria;
using teste::TSistemaDeTeste;
namespace fs = std::filesystem;

std::vector<std::string> Listar(const TCaminho& sPasta, bool bSub, TSistemaArquivos& sistema) {
  TListaCaminhos lista;
  ListarArquivos(sPasta, bSub, lista, sistema);
  std::vector<std::string> r;
  for (std::size_t i = 0; i < lista.Count(); ++i) {
    r.push_back(Utf8DeCaminho(lista[i]));
  }
  return r;
}

std::string S(TTrechoCaminho s) {
  return Utf8DeCaminho(s);
}
const std::string kSep(1, static_cast<char>(kSeparador));

// Every bit of iVal must be set in iAttr: 16 against 48 fails because bit 32 is missing, while
// asking for 0 is met by anything. -1 has all bits set, so it passes too.
TEST(TemAtributo, TodosOsBitsPedidos) {
  const struct {
    std::int32_t iAttr, iVal;
    bool bEsperado;
  } casos[] = {{16, 16, true}, {16 | 32, 16, true}, {32, 16, false}, {0, 16, false},
               {0, 0, true},   {511, 16, true},     {16, 48, false}, {-1, 16, true}};
  for (const auto& c : casos) {
    EXPECT_EQ(TemAtributo(c.iAttr, c.iVal), c.bEsperado) << c.iAttr << " " << c.iVal;
  }
}

// Folder b is expanded in its place between a.xml and f.xml, not after the root's files. Names
// with a leading dot or no dot count as files; an empty or missing folder adds nothing.
TEST(ListarArquivos, ProfundidadePrimeiroNaOrdemDaBusca) {
  TPastaTemporaria tmp;
  EscreverArquivo(tmp.Caminho() / "a.xml", "");
  EscreverArquivo(tmp.Caminho() / "b" / "c.xml", "");
  EscreverArquivo(tmp.Caminho() / "b" / "d" / "e", "");  // no dot
  EscreverArquivo(tmp.Caminho() / "b" / ".oculto", "");
  EscreverArquivo(tmp.Caminho() / "f.xml", "");
  fs::create_directories(tmp.Caminho() / "g" / "vazia");
  TSistemaDeTeste sistema;
  const std::string r = S(tmp.Texto());
  EXPECT_EQ(
      Listar(tmp.Texto(), true, sistema),
      (std::vector<std::string>{r + kSep + "a.xml", r + kSep + "b" + kSep + ".oculto",
                                r + kSep + "b" + kSep + "c.xml",
                                r + kSep + "b" + kSep + "d" + kSep + "e", r + kSep + "f.xml"}));
  EXPECT_EQ(Listar(tmp.Texto(), false, sistema),
            (std::vector<std::string>{r + kSep + "a.xml", r + kSep + "f.xml"}));
  EXPECT_TRUE(Listar(tmp.Texto("g"), true, sistema).empty());
  EXPECT_TRUE(Listar(tmp.Texto("nao-existe"), true, sistema).empty());
}

TEST(ListarArquivos, AcrescentaSemLimparEUsaOTextoComoVeio) {
  TPastaTemporaria tmp;
  EscreverArquivo(tmp.Caminho() / "s" / "x", "");
  TListaCaminhos lista;
  lista.Acrescentar(CaminhoDeUtf8("antes"));
  const TCaminho sComBarra = tmp.Texto() + kSeparador;
  ListarArquivos(sComBarra, true, lista);
  ASSERT_EQ(lista.Count(), 2u);
  EXPECT_EQ(S(lista[0]), "antes");
  // The trailing separator is kept, so it stands doubled in every entry.
  EXPECT_EQ(S(lista[1]), S(tmp.Texto()) + kSep + kSep + "s" + kSep + "x");
}

#ifndef _WIN32
// From a, cruzado leads into b and yields 2.xml, but irma would return to a, already on the path,
// so it stops there. The broken link is still listed, as a file.
TEST(ListarArquivos, LacoDeLinksNaoDesceDeNovo) {
  TPastaTemporaria tmp;
  EscreverArquivo(tmp.Caminho() / "a" / "1.xml", "");
  EscreverArquivo(tmp.Caminho() / "b" / "2.xml", "");
  fs::create_directory_symlink("..", tmp.Caminho() / "a" / "volta");      // loop to the root
  fs::create_directory_symlink("../a", tmp.Caminho() / "b" / "irma");     // to a sibling
  fs::create_directory_symlink("../b", tmp.Caminho() / "a" / "cruzado");  // and back
  fs::create_symlink("nada", tmp.Caminho() / "quebrado");
  TSistemaDeTeste sistema;
  const std::string r = S(tmp.Texto());
  // A folder reached through another path is listed once per path; one already on the
  // current descent path is not entered again.
  EXPECT_EQ(Listar(tmp.Texto(), true, sistema),
            (std::vector<std::string>{r + "/a/1.xml", r + "/a/cruzado/2.xml", r + "/b/2.xml",
                                      r + "/b/irma/1.xml", r + "/quebrado"}));
}

TEST(ListarArquivos, NomeQueNaoEhTextoValido) {
  TPastaTemporaria tmp;
  // Neither byte is valid UTF-8. The stored path keeps them unchanged, while the conversion
  // replaces each with U+FFFD, so only the stored form still names the file.
  const std::string sNome = "a\xff\xfe.xml";
  EscreverArquivo(tmp.Caminho() / sNome, "x");
  TListaCaminhos lista;
  ListarArquivos(tmp.Texto(), true, lista);
  ASSERT_EQ(lista.Count(), 1u);
  EXPECT_EQ(lista[0], tmp.Texto() + "/" + sNome);
  EXPECT_EQ(Utf8DeCaminho(lista[0]), S(tmp.Texto()) + "/a\xEF\xBF\xBD\xEF\xBF\xBD.xml");
}
#endif

TEST(TListaCaminhos, GuardaMuitosCaminhosEntreBlocos) {
  TListaCaminhos lista;
  // 3,145,728 characters in one entry, placed among short ones.
  const TCaminho sLongo(3u << 20, static_cast<TCaractereCaminho>('L'));
  for (int i = 0; i < 200000; ++i) {
    // The long path goes in before item 1000 and takes index 1000, so later items shift by one:
    // index 1001 holds pasta/1000 and the last index, 200000, holds pasta/199999.
    if (i == 1000) {
      lista.Acrescentar(sLongo);
    }
    lista.Acrescentar(CaminhoDeUtf8("pasta/" + std::to_string(i)), CaminhoDeUtf8("arquivo.xml"));
  }
  ASSERT_EQ(lista.Count(), 200001u);
  EXPECT_EQ(S(lista[0]), "pasta/0" + kSep + "arquivo.xml");
  EXPECT_EQ(lista[1000], sLongo);
  EXPECT_EQ(S(lista[1001]), "pasta/1000" + kSep + "arquivo.xml");
  EXPECT_EQ(S(lista[200000]), "pasta/199999" + kSep + "arquivo.xml");
}

}  // namespace
}  // namespace ordivax
