/*
 * One right-to-left loop does the work for both overloads; the shorter one only supplies the
 * strict reader.
 */
#include "validation/modulo11.h"

#include "validation/conversao.h"

namespace ordivax {

int ValorDigitoEstrito(std::size_t /*iPosicao*/, char16_t c) {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  // Digits have already returned, so the EConvertError promised for anything else rests on this
  // call.
  return StrToInt(std::u16string_view(&c, 1));
}

std::u16string DAC_11(std::u16string_view sNumero, std::int32_t iBase, std::int32_t iR,
                      std::u16string_view sDvInvalido) {
  return DAC_11(sNumero, iBase, iR, sDvInvalido, ValorDigitoEstrito);
}

std::u16string DAC_11(std::u16string_view sNumero, std::int32_t iBase, std::int32_t /*iR*/,
                      std::u16string_view sDvInvalido, TValorCaractere valor) {
  // A 64-bit sum cannot overflow for any text that fits in memory with weights below 2^31.
  std::int64_t nTotal = 0;
  std::int64_t iMutiplicador = 2;
  // Testing before decrementing lets the unsigned index stop at 0; empty text skips the loop and
  // ends as sDvInvalido.
  for (std::size_t i = sNumero.size(); i-- > 0;) {
    nTotal += valor(i, sNumero[i]) * iMutiplicador;
    ++iMutiplicador;
    if (iMutiplicador > iBase) {
      iMutiplicador = 2;
    }
  }
  const std::int64_t iResto = nTotal % 11;
  // "123" with iBase 9: 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6.
  const std::int64_t iDigito = 11 - iResto;
  if (iDigito > 9) {
    return std::u16string(sDvInvalido);
  }
  return std::u16string(1, static_cast<char16_t>(u'0' + iDigito));
}

}  // namespace ordivax
