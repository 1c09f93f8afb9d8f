/*
 * Reads text as a signed 32-bit integer in one parser, LerInteiro, which reports failure as an
 * empty optional. StrToIntDef turns that into the caller's default and StrToInt into an
 * EConvertError built from the text, so both accept the same input. The parser goes left to right
 * through blanks, sign and prefix, then digits.
 */
#include "validation/conversao.h"

#include "validation/mensagens.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

std::string MensagemConversao(std::u16string_view sTexto) {
  return Formatar(mensagens::kNaoEInteiro, {Utf16ParaUtf8(sTexto)});
}

int ValorHexa(char16_t c) {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  if (c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return -1;
}

}  // namespace

EConvertError::EConvertError(std::u16string_view sTexto)
    : std::runtime_error(MensagemConversao(sTexto)) {}

std::optional<std::int32_t> LerInteiro(std::u16string_view sTexto) {
  // One digit, as the check digit's weighing reads every character of a key.
  if (sTexto.size() == 1 && sTexto[0] >= u'0' && sTexto[0] <= u'9') {
    return sTexto[0] - u'0';
  }
  // Blanks are skipped only before the sign, so "- 5" and "5 " are refused.
  std::size_t i = 0;
  while (i < sTexto.size() && sTexto[i] == u' ') {
    ++i;
  }
  bool bNegativo = false;
  if (i < sTexto.size() && (sTexto[i] == u'+' || sTexto[i] == u'-')) {
    bNegativo = sTexto[i] == u'-';
    ++i;
  }
  std::u16string_view sResto = sTexto.substr(i);
  bool bHexa = false;
  if (!sResto.empty() && (sResto[0] == u'$' || sResto[0] == u'x' || sResto[0] == u'X')) {
    bHexa = true;
    sResto.remove_prefix(1);
  } else if (sResto.size() >= 2 && sResto[0] == u'0' && (sResto[1] == u'x' || sResto[1] == u'X')) {
    bHexa = true;
    sResto.remove_prefix(2);
  }
  // A sign or a prefix with no digit after it, such as "-" or "0x", ends here, as empty text does.
  if (sResto.empty()) {
    return std::nullopt;
  }
  std::uint64_t nValor = 0;
  for (char16_t c : sResto) {
    const int iDigito = bHexa ? ValorHexa(c) : (CharIsNum(c) ? c - u'0' : -1);
    if (iDigito < 0) {
      return std::nullopt;
    }
    nValor = nValor * (bHexa ? 16u : 10u) + static_cast<std::uint64_t>(iDigito);
    // Past 32 bits nothing can bring the value back in range; stopping here keeps it from
    // overflowing on long runs of digits.
    if (nValor > 0xFFFFFFFFu) {
      return std::nullopt;
    }
  }
  if (bHexa) {
    auto nPadrao = static_cast<std::uint32_t>(nValor);
    // Negation is modulo 2 to the 32, so "-$1" becomes 0xFFFFFFFF and reads as -1.
    if (bNegativo) {
      nPadrao = 0u - nPadrao;
    }
    return static_cast<std::int32_t>(nPadrao);
  }
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const std::uint64_t nLimite = bNegativo ? 0x80000000u : 0x7FFFFFFFu;
  if (nValor > nLimite) {
    return std::nullopt;
  }
  // Negating in 64 bits keeps 2147483648 from overflowing before the cast.
  const auto nAssinado = static_cast<std::int64_t>(nValor);
  return static_cast<std::int32_t>(bNegativo ? -nAssinado : nAssinado);
}

std::int32_t StrToIntDef(std::u16string_view sTexto, std::int32_t iPadrao) {
  return LerInteiro(sTexto).value_or(iPadrao);
}

std::int32_t StrToInt(std::u16string_view sTexto) {
  if (auto iValor = LerInteiro(sTexto)) {
    return *iValor;
  }
  throw EConvertError(sTexto);
}

}  // namespace ordivax
