/*
 * Checks the CNPJ and CPF verdicts, the validator's messages and settings, the check digit
 * calculator and the small text helpers under them. ValidaCNPJ has two ways to a verdict, a direct
 * weighing for plain 14-character texts and the full TValidadorDocto for the rest, so one test
 * runs both over the same generated texts and compares them. A validator is given its document
 * type and its text before Validar; the message and the calculated digits are read after it.
 */
#include "validation/validador_docto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/chave_acesso.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

struct CasoCnpj {
  std::u16string sCnpj;
  bool bValido;
};

// Plain texts of 14 characters are weighed directly; punctuation, blanks, lower case and wrong
// lengths go through the validator, which cleans the text before it judges. Both ways meet in this
// one table.
TEST(ValidaCNPJ, JulgaCadaForma) {
  const CasoCnpj casos[] = {
      {u"11222333000181", true},  // the worked example: 102 -> 8, 120 -> 1
      {u"11222333000191", false},
      {u"11222333000182", false},
      {u"00000000000000", false},
      {u"11111111111111", false},
      {u"99999999999999", false},
      {u"1122233300018", false},
      {u"112223330001810", false},
      {u"11.222.333/0001-81", true},
      {u"  11222333000181\t", true},
      {u"\x01"
       u"11222333000181\x1F",
       true},
      {u"11222333-00018", false},  // 14 characters, one dropped leaves 13
      {u"1122233300018 ", false},  // trimmed to 13
      {u"11222 33000181", false},
      {u"1122233300018\u0661", false},  // Arabic-Indic one
      {u"", false},
      {u"./-  ", false},
      // Check digit 0 for a remainder of 0 or 1.
      {u"11222333000505", true},
      {u"11222333000515", false},
      {u"11222333001820", true},
      {u"11222333001821", false},
      // Alphanumeric CNPJ: letters in the first twelve, digits in the last two.
      {u"12ABC34501DE35", true},
      {u"12abc34501de35", true},  // cleaned to upper case first
      {u"12ABC34501DE36", false},
      {u"00000000E08G12", true},
      {u"93ZB0VRYV6KA67", true},
      {u"12ABC34501DE3A", false},
      {u"12ABC34501D#35", false},
      {u"12ÁBC34501DE35", false},
  };
  for (const auto& caso : casos) {
    // The trace names the failing text, since the loop gives every case the same source position.
    SCOPED_TRACE(Utf16ParaUtf8(caso.sCnpj));
    EXPECT_EQ(ValidaCNPJ(caso.sCnpj), caso.bValido);
  }
}

// An empty sMsg marks an accepted document: the loop derives the expected verdict and the number
// of notices from it.
struct CasoMsg {
  std::u16string sDocto;
  std::u16string sMsg;
  std::u16string sDigitos;
};

// A key's CNPJ, in its plain form, is judged without the validator's copies: the verdict must be
// the validator's own for every such text, valid or not, digits and letters.
TEST(ValidaCNPJ, FormaSimplesJulgaComoOValidador) {
  // A xorshift generator with a fixed start, so each run sees the same texts and a failure can be
  // repeated. The start must not be zero, because shifts and xors of zero stay zero.
  std::uint64_t x = 88172645463325252ull;
  const auto proximo = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  const std::u16string kAlfabeto = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int nValidos = 0;
  for (int n = 0; n < 200000; ++n) {
    std::u16string s(14, u'0');
    // One text in three gets letters, and only in the first twelve places; the last two stay
    // digits. Every text therefore has the plain form and takes the direct weighing.
    const bool bLetras = n % 3 == 0;
    for (std::size_t i = 0; i < 14; ++i) {
      s[i] = i < 12 && bLetras ? kAlfabeto[proximo() % 36] : kAlfabeto[proximo() % 10];
    }
    if (n % 2 == 0) {  // half of them given their right digits, so that both verdicts occur
      TValidadorDocto v;
      v.TipoDocto = TValTipoDocto::docCNPJ;
      v.SetDocumento(s);
      v.Validar();
      // The digits stay empty when the text is refused before any weighing, as fourteen zeros are;
      // such a text is left as generated.
      if (v.DigitoCalculado().size() == 2) {
        s.replace(12, 2, v.DigitoCalculado());
      }
    }
    // A new validator, because s may have changed, with the same settings ValidaCNPJ gives its
    // own.
    TValidadorDocto lento;
    lento.TipoDocto = TValTipoDocto::docCNPJ;
    lento.PermiteVazio = false;
    lento.SetDocumento(s);
    const bool bEsperado = lento.Validar();
    ASSERT_EQ(ValidaCNPJ(s), bEsperado) << Utf16ParaUtf8(s);
    nValidos += bEsperado ? 1 : 0;
  }
  // The 100000 even rounds get their right digits, so nearly all of them are valid. Without this
  // floor, two judges that refused everything would also agree.
  EXPECT_GT(nValidos, 90000);
}

TEST(TValidadorDocto, MensagensDoCaminhoCNPJ) {
  const CasoMsg casos[] = {
      {u"", u"CNPJ não pode ser vazio.", u""},
      {u" ./-", u"CNPJ não pode ser vazio.", u""},
      {u"123", u"CNPJ deve ter 14 dígitos. (Apenas números)", u""},
      {u"1122233300018X", u"CNPJ deve ter 14 dígitos. (Apenas números)", u""},
      {u"00000000000000", u"CNPJ inválido.", u""},
      {u"11222333000199", u"CNPJ inválido... Digito calculado: 81", u"81"},
      {u"11222333000181", u"", u"81"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(Utf16ParaUtf8(caso.sDocto));
    TValidadorDocto v;
    v.TipoDocto = TValTipoDocto::docCNPJ;
    // With this on, a wrong pair of digits is answered with the right one, as in "Digito
    // calculado: 81".
    v.ExibeDigitoCorreto = true;
    std::vector<std::u16string> avisos;
    v.OnMsgErro = [&](const std::u16string& m) { avisos.push_back(m); };
    v.SetDocumento(caso.sDocto);
    EXPECT_EQ(v.Validar(), caso.sMsg.empty());
    EXPECT_EQ(v.GetMsgErro(), caso.sMsg);
    EXPECT_EQ(v.DigitoCalculado(), caso.sDigitos);
    // A refusal calls OnMsgErro once, an acceptance not at all.
    EXPECT_EQ(avisos.size(), caso.sMsg.empty() ? 0u : 1u);
  }
}

TEST(TValidadorDocto, EstadosDaMensagemELevantamento) {
  TValidadorDocto v;
  EXPECT_EQ(v.GetMsgErro(), u"");
  v.TipoDocto = TValTipoDocto::docCNPJ;
  v.SetDocumento(u"11222333000181");
  // A text that was set but not yet judged has its own message, unlike the new object above, which
  // has none.
  EXPECT_EQ(v.GetMsgErro(), u"Função Validar não foi chamada");
  EXPECT_EQ(v.DoctoValidado(), u"11222333000181");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.GetMsgErro(), u"");
  // Writing the same text again changes nothing, not even the message.
  v.SetDocumento(u"11222333000181");
  EXPECT_EQ(v.GetMsgErro(), u"");

  v.SetDocumento(u"");
  v.PermiteVazio = true;
  EXPECT_TRUE(v.Validar());

  v.PermiteVazio = false;
  v.RaiseExcept = true;
  EXPECT_THROW(v.Validar(), std::runtime_error);

  v.RaiseExcept = false;
  v.AjustarTamanho = true;
  v.SetDocumento(u"272");  // padded to 00000000000272
  // The padded number is valid: 2*2 = 4 gives 11 - 4 = 7, then 7*2 + 2*3 = 20, and 20 mod 11 = 9
  // gives 2.
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), u"00000000000272");
}

TEST(TValidadorDocto, NomesDosTipos) {
  EXPECT_EQ(NomeTipoDocto(TValTipoDocto::docInscEst), u"Inscrição Estadual");
  EXPECT_EQ(NomeTipoDocto(TValTipoDocto::docCNH), u"Carteira Nacional de Habilitação");
  // A value outside the enumeration gets the general name.
  EXPECT_EQ(NomeTipoDocto(static_cast<TValTipoDocto>(200)), u"Documento");
  TValidadorDocto v;
  v.TipoDocto = TValTipoDocto::docEmail;
  // For an e-mail the cleaning trims the ends but keeps the dots and hyphens it drops from a CNPJ.
  EXPECT_EQ(v.LimpaDocto(u"  a.b-c@d.com "), u"a.b-c@d.com");
}

TEST(TCalcDigito, FormulasEPesos) {
  TCalcDigito calc;
  calc.Documento = u"112223330001";
  calc.Calcular();
  EXPECT_EQ(calc.SomaDigitos(), 102);
  // 102 mod 11 = 3, and 11 - 3 = 8 is the digit.
  EXPECT_EQ(calc.ModuloFinal(), 3);
  EXPECT_EQ(calc.DigitoFinal(), 8);

  // A weight to start with inside the cycle is taken; weights that run downwards wrap too.
  calc.MultiplicadorAtual = 5;
  calc.Documento = u"11";
  calc.Calcular();
  EXPECT_EQ(calc.SomaDigitos(), 5 + 6);
  // Restores the standard weights, so the start at 5 does not carry into the next sum.
  calc.CalculoPadrao();
  calc.MultiplicadorInicial = 9;
  calc.MultiplicadorFinal = 8;
  calc.Documento = u"111";
  calc.Calcular();
  EXPECT_EQ(calc.SomaDigitos(), 9 + 8 + 9);

  calc.CalculoPadrao();
  calc.FormulaDigito = TCalcDigFormula::frModulo10;
  calc.Documento = u"9";  // 9*2 = 18 -> 1+8
  calc.Calcular();
  EXPECT_EQ(calc.SomaDigitos(), 9);
  EXPECT_EQ(calc.DigitoFinal(), 1);

  calc.FormulaDigito = TCalcDigFormula::frModulo10PIS;
  calc.Documento = u"5";  // 10 mod 11 = 10 -> 1
  calc.Calcular();
  EXPECT_EQ(calc.DigitoFinal(), 1);
  calc.Documento = u"";  // 0 -> 11 -> 0
  calc.Calcular();
  EXPECT_EQ(calc.DigitoFinal(), 0);
}

// 11111111111 would pass the arithmetic (54 and 65 both leave 10, which gives 1 twice), so its
// refusal rests on a separate rule against repeated digits.
TEST(ValidaCPF, JulgaCadaForma) {
  const std::pair<std::u16string, bool> casos[] = {
      {u"12345678909", true},  {u"123.456.789-09", true},
      {u"12345678900", false}, {u"11111111111", false},
      {u"00000000000", false}, {u"1234567890", false},
      {u"1234567890A", false}, {u"", false},
  };
  for (const auto& [sCpf, bValido] : casos) {
    EXPECT_EQ(ValidaCPF(sCpf), bValido) << Utf16ParaUtf8(sCpf);
  }
}

TEST(UtilTexto, RotinasDeTexto) {
  EXPECT_TRUE(CharIsNum(u'0'));
  EXPECT_TRUE(CharIsNum(u'9'));
  // '/' and ':' are the neighbours of '0' and '9' in the character table, where a range off by one
  // would show.
  EXPECT_FALSE(CharIsNum(u'/'));
  EXPECT_FALSE(CharIsNum(u':'));
  EXPECT_FALSE(CharIsNum(u'\u0660'));
  EXPECT_FALSE(StrIsNumber(u""));
  EXPECT_TRUE(StrIsNumber(u"0123"));
  EXPECT_FALSE(StrIsNumber(u"01 3"));
  EXPECT_EQ(PadLeft(u"12", 5, u'0'), u"00012");
  // A text longer than the width is cut to it, keeping its beginning.
  EXPECT_EQ(PadLeft(u"123456", 4, u'0'), u"1234");
  EXPECT_EQ(StrMsg(u"texto"), u"texto");
}

}  // namespace
}  // namespace ordivax
