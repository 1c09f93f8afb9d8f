/*
 * Pins the check digit DAC_11 gives for a number, a maximum weight and a substitute text. Weights
 * start at 2 on the right, and the digit is 11 minus the remainder of the weighted sum by 11.
 * Tables drive the value and error tests; the others vary one argument at a time.
 */
#include "validation/modulo11.h"

#include <gtest/gtest.h>

#include <string>

#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

struct CasoDac {
  std::u16string sNumero;
  std::u16string esperado;
};

TEST(DAC11, ExemplosComPesoMaximoNove) {
  // Nine ones show the weights wrapping after 9: 2 to 9 add up to 44, the ninth digit weighs 2
  // again, 46 leaves 2, and 11 - 2 = 9.
  const CasoDac casos[] = {
      {u"12", u"4"},
      {u"1234", u"3"},
      {u"111111111", u"9"},
      {u"1111111111", u"6"},
      {u"5", u"1"},
      {u"6", u"R"},
      {u"0", u"R"},
      {u"", u"R"},
      {u"0012", u"4"},  // leading zeros change nothing
      {u"3526071122233300018155001000000123112345678", u"6"},
      {u"3526070001234567890955001000000123112345678", u"R"},  // remainder 0 or 1
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(Utf16ParaUtf8(caso.sNumero));
    EXPECT_EQ(DAC_11(caso.sNumero, 9, 0, u"R"), caso.esperado);
  }
}

TEST(DAC11, SubstitutoVoltaIntactoEIrNaoMudaNada) {
  // 6 * 2 = 12 leaves 1, so the substitute comes back whole, even when empty or longer than one
  // character.
  EXPECT_EQ(DAC_11(u"6", 9, 0, u""), u"");
  EXPECT_EQ(DAC_11(u"6", 9, 0, u"XYZ"), u"XYZ");
  for (int iR : {-1, 0, 1, 7, 1000}) {
    EXPECT_EQ(DAC_11(u"1234", 9, iR, u"0"), u"3") << iR;
  }
}

TEST(DAC11, PesoMaximoPequenoPesaTudoComDois) {
  // With iBase below 3 every character carries weight 2: 2*(1+2+3+4) = 20, remainder 9.
  EXPECT_EQ(DAC_11(u"1234", 2, 0, u"0"), u"2");
  EXPECT_EQ(DAC_11(u"1234", 0, 0, u"0"), u"2");
  // iBase 4: weights 2,3,4,2 from the right over 1234: 8+9+8+2 = 27, remainder 5.
  EXPECT_EQ(DAC_11(u"1234", 4, 0, u"0"), u"6");
}

TEST(DAC11, NaoDigitoLevantaErroComOCaractereMaisADireita) {
  const std::pair<std::u16string, std::string> casos[] = {
      {u"12A4", "'A' is not a valid integer value"},
      {u"A2B4", "'B' is not a valid integer value"},
      {u" 123", "' ' is not a valid integer value"},
      {u"12+", "'+' is not a valid integer value"},
      {u"1$", "'$' is not a valid integer value"},
      {u"1\u0665", "'\u0665' is not a valid integer value"},
  };
  for (const auto& [sNumero, sMensagem] : casos) {
    SCOPED_TRACE(Utf16ParaUtf8(sNumero));
    try {
      DAC_11(sNumero, 9, 0, u"0");
      // Without this line a row that throws nothing would pass.
      ADD_FAILURE() << "sem exceção";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), sMensagem);
    }
  }
}

}  // namespace
}  // namespace ordivax
