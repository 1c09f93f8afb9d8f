// Recognition of a listed file by the texts of its path, and the key read from its name.
#include "organize/reconhecer_nome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ordivax {
namespace {

using T = TTipoDocumento;

TEST(ReconhecerPeloNome, PrimeiroTextoEncontradoDecide) {
  const struct {
    std::string sCaminho;
    std::optional<TTipoDocumento> tipo;
  } casos[] = {
      {"a/K-procNFe.xml", T::Nota},
      {"a/K_110111_01-procEventoNFe.xml", T::Cancelamento},
      // Another event code or sequence before the text: any other event.
      {"a/K_110111_02-procEventoNFe.xml", T::Evento},
      {"a/K_110110_01-procEventoNFe.xml", T::Evento},
      {"a/K-procEventoNFe.xml", T::Evento},
      // The text anywhere in the path, a folder's name included; the note's text first.
      {"a/K-procNFe.xml.bak", T::Nota},
      {"x-procNFe.xml/K.dat", T::Nota},
      {"x_110111_01-procEventoNFe.xml/K-procNFe.xml", T::Nota},
      // Case matters, and so does every character of the text.
      {"a/K-PROCNFE.XML", std::nullopt},
      {"a/K-procNfe.xml", std::nullopt},
      {"a/K-procNFe.xm", std::nullopt},
      {"a/NFeK.xml", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ReconhecerPeloNome(CaminhoDeUtf8(c.sCaminho)), c.tipo) << c.sCaminho;
  }
}

TEST(ChaveDoNome, QuarentaEQuatroPrimeirosCaracteres) {
  const std::string k = "35260711222333000181550010000001231123456786";
  EXPECT_EQ(ChaveDoNome(CaminhoDeUtf8(k + "-procNFe.xml")), std::u16string(k.begin(), k.end()));
  EXPECT_EQ(ChaveDoNome(CaminhoDeUtf8("curta.xml")), u"curta.xml");
  EXPECT_EQ(ChaveDoNome(CaminhoDeUtf8("")), u"");
  // Characters, not bytes: a name with letters beyond ASCII is cut at its 44th character.
  const std::string sAcentos = "ç" + std::string(50, 'a');
  EXPECT_EQ(ChaveDoNome(CaminhoDeUtf8(sAcentos)), u"ç" + std::u16string(43, u'a'));
}

TEST(TerminaEm, ExtensaoEmQualquerCaixa) {
  const struct {
    std::string sNome;
    bool bXml;
  } casos[] = {{"a.xml", true},      {"a.XML", true}, {"a.Xml", true}, {".xml", true},
               {"a.xml.bak", false}, {"axml", false}, {"xml", false},  {"", false}};
  for (const auto& c : casos) {
    EXPECT_EQ(TerminaEm(CaminhoDeUtf8(c.sNome), ".xml"), c.bXml) << c.sNome;
  }
  EXPECT_TRUE(TerminaEm(CaminhoDeUtf8("lote.ZIP"), ".zip"));
  EXPECT_FALSE(TerminaEm(CaminhoDeUtf8("lote.zip"), ".xml"));
}

}  // namespace
}  // namespace ordivax
