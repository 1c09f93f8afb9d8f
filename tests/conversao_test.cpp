/*
 * Feeds one table of texts to LerInteiro and StrToIntDef, so both must accept and refuse the same
 * input, then checks that StrToInt throws with the refused text quoted in its message. The last
 * test takes text between UTF-8 and UTF-16 and expects U+FFFD wherever the input is malformed.
 */
#include "validation/conversao.h"

#include <gtest/gtest.h>

#include <string>

#include "validation/util_texto.h"

namespace ordivax {
namespace {

struct CasoLeitura {
  std::u16string sTexto;
  std::optional<std::int32_t> esperado;
};

// Accepted text is leading spaces, at most one sign, an optional hexadecimal prefix and digits up
// to the end. Hexadecimal may fill all 32 bits and wraps to negative, so $FFFFFFFF is -1, while
// decimal stops at the signed limits. Leading zeros never cause overflow.
TEST(LerInteiro, SegueAsRegrasDaLeituraNumerica) {
  const CasoLeitura casos[] = {
      {u"0", 0},
      {u"35", 35},
      {u"07", 7},
      {u" 5", 5},
      {u"   12", 12},
      {u"+5", 5},
      {u"-5", -5},
      {u"$B", 11},
      {u"xB", 11},
      {u"Xb", 11},
      {u"0x1F", 31},
      {u"0X1f", 31},
      {u"-$10", -16},
      {u"$FFFFFFFF", -1},
      {u"$80000000", INT32_MIN},
      {u"$000000000000001", 1},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"0000000000000000000042", 42},
      // Refused: nothing, blanks only, trailing text, bad prefixes and overflow.
      {u"", std::nullopt},
      {u"  ", std::nullopt},
      {u"5 ", std::nullopt},
      {u"\t5", std::nullopt},
      {u"+", std::nullopt},
      {u"+-5", std::nullopt},
      {u"- 5", std::nullopt},
      {u"$", std::nullopt},
      {u"0x", std::nullopt},
      {u"x", std::nullopt},
      {u"$G", std::nullopt},
      {u"1A", std::nullopt},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"$100000000", std::nullopt},
      {u"99999999999999999999999", std::nullopt},
      {u"\u0665", std::nullopt},  // Arabic-Indic five
      {u"\uFF15", std::nullopt},  // fullwidth five
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(Utf16ParaUtf8(caso.sTexto));
    EXPECT_EQ(LerInteiro(caso.sTexto), caso.esperado);
    // With 0 as the default, a refusal looks like a real zero here; the optional above tells them
    // apart.
    EXPECT_EQ(StrToIntDef(caso.sTexto, 0), caso.esperado.value_or(0));
  }
}

TEST(StrToInt, FalhaComAMensagemDaPlataforma) {
  EXPECT_EQ(StrToInt(u"7"), 7);
  try {
    StrToInt(u"A");
    // Reached only if nothing was thrown; without it a StrToInt that accepted the text would pass.
    FAIL() << "sem exceção";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'A' is not a valid integer value");
  }
  try {
    StrToInt(u"é");
    FAIL() << "sem exceção";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'é' is not a valid integer value");
  }
}

TEST(Utf, ConverteIdaEVoltaESubstituiOQueNaoEhTexto) {
  EXPECT_EQ(Utf8ParaUtf16("Mês é 😀"), u"Mês é 😀");
  EXPECT_EQ(Utf16ParaUtf8(u"Mês é 😀"), "Mês é 😀");
  // The literal is split because b is a hexadecimal digit and would be taken into the \xFF escape.
  EXPECT_EQ(Utf8ParaUtf16("a\xFF"
                          "b"),
            u"a\uFFFDb");
  // A sequence cut short gives one replacement per byte, two here, not one for the whole.
  EXPECT_EQ(Utf8ParaUtf16("\xE2\x82"), u"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ParaUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(Utf8ParaUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf16ParaUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ordivax
