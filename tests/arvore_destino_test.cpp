// The destination tree: issuer folders, month folders from their codes, targets and numbers.
#include "organize/arvore_destino.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ordivax {
namespace {

// Paths are compared as UTF-8 with '/' between the parts, so one expected string serves both where
// kSeparador is a backslash and where it is already '/', in which case the loop changes nothing.
std::string S(const TCaminho& s) {
  std::string r = Utf8DeCaminho(s);
  for (char& c : r) {
    c = c == static_cast<char>(kSeparador) ? '/' : c;
  }
  return r;
}

const TArvoreDestino kArvore(CaminhoDeUtf8("D"), u"11222333000181");

TEST(ArvoreDestino, PastasDoEmitenteEDoMes) {
  EXPECT_EQ(S(kArvore.PastaNFe()), "D/11222333000181/NFe");
  EXPECT_EQ(S(kArvore.PastaNFCe()), "D/11222333000181/NFCe");
  const struct {
    bool bNFe;
    int iAno, iMes;
    std::string sPasta;
  } casos[] = {
      {true, 26, 7, "D/11222333000181/NFe/202607"},
      {false, 26, 7, "D/11222333000181/NFCe/202607"},
      {true, 0, 1, "D/11222333000181/NFe/200001"},
      {true, 99, 12, "D/11222333000181/NFe/209912"},
      {false, 99, 12, "D/11222333000181/NFCe/209912"},
      {false, 10, 10, "D/11222333000181/NFCe/201010"},
  };
  for (const auto& c : casos) {
    // The year goes in as two digits and comes out of PastaMes as 20xx: true, 26, 7 gives
    // NFe/202607, and year 0, month 1 gives NFe/200001, so the zeros must be padded back in.
    const std::uint16_t iPasta = CodigoPasta(c.bNFe, c.iAno, c.iMes);
    EXPECT_LT(iPasta, kNumCodigosPasta);
    EXPECT_EQ(S(kArvore.PastaMes(iPasta)), c.sPasta);
  }
  // Every model, year and month has a code of its own.
  std::set<std::uint16_t> codigos;
  for (bool bNFe : {true, false}) {
    for (int iAno = 0; iAno < 100; ++iAno) {
      for (int iMes = 1; iMes <= 12; ++iMes) {
        codigos.insert(CodigoPasta(bNFe, iAno, iMes));
      }
    }
  }
  // The set drops repeats, so two combinations sharing one code would leave fewer than 2400
  // entries.
  EXPECT_EQ(codigos.size(), 2u * 100 * 12);
}

TEST(ArvoreDestino, AlvoComNumeroAntesDoXml) {
  const std::uint16_t iPasta = CodigoPasta(true, 26, 7);
  const std::u16string k = u"35260711222333000181550010000001231123456786";
  const std::string sMes = "D/11222333000181/NFe/202607/";
  const std::string sK(k.begin(), k.end());
  EXPECT_EQ(S(kArvore.Alvo(iPasta, k, TTipoDocumento::Nota)), sMes + sK + "-nfe.xml");
  // The number goes between the type's suffix and ".xml": 2 on a cancellation gives
  // "-eve-canc-2.xml". Without a number the plain name is expected.
  EXPECT_EQ(S(kArvore.Alvo(iPasta, k, TTipoDocumento::Cancelamento, 2)),
            sMes + sK + "-eve-canc-2.xml");
  EXPECT_EQ(S(kArvore.Alvo(iPasta, k, TTipoDocumento::Evento, 12)), sMes + sK + "-eve-cce-12.xml");
  EXPECT_EQ(S(NomeNumerado(CaminhoDeUtf8("a/b-nfe.xml"), 0)), "a/b-nfe.xml");
  // Numbers 0 and 1 both mean the unnumbered name, so the first suffix that can appear is "-2".
  EXPECT_EQ(S(NomeNumerado(CaminhoDeUtf8("a/b-nfe.xml"), 1)), "a/b-nfe.xml");
  EXPECT_EQ(S(NomeNumerado(CaminhoDeUtf8("a/b-nfe.xml"), 3)), "a/b-nfe-3.xml");
}

TEST(ArvoreDestino, DestinoComoDigitado) {
  // A trailing separator typed in the destination is kept, and so doubled.
  const TArvoreDestino arvore(CaminhoDeUtf8("D") + kSeparador, u"12ABC34501DE35");
  EXPECT_EQ(S(arvore.PastaNFe()), "D//12ABC34501DE35/NFe");
}

}  // namespace
}  // namespace ordivax
