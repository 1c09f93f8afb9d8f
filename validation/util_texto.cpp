/*
 * Holds the text helpers: digit tests, padding, trimming, message filling and conversion between
 * UTF-8 and UTF-16. Both conversions go through whole code points and put U+FFFD where the input
 * is malformed, so bad text still gives a result instead of an error.
 */
#include "validation/util_texto.h"

namespace ordivax {

bool CharIsNum(char16_t C) {
  return C >= u'0' && C <= u'9';
}

bool StrIsNumber(std::u16string_view S) {
  if (S.empty()) {
    return false;
  }
  for (char16_t c : S) {
    if (!CharIsNum(c)) {
      return false;
    }
  }
  return true;
}

std::u16string PadLeft(std::u16string_view AString, std::size_t nLen, char16_t Caracter) {
  // Longer text is cut to its leftmost nLen characters: "12345" at length 3 gives "123".
  if (AString.size() >= nLen) {
    return std::u16string(AString.substr(0, nLen));
  }
  std::u16string sResultado(nLen - AString.size(), Caracter);
  sResultado.append(AString);
  return sResultado;
}

std::u16string StrMsg(std::u16string_view AString) {
  return std::u16string(AString);
}

namespace {

constexpr char32_t kSubstituto = 0xFFFD;

void AcrescentarUtf16(std::u16string& s, char32_t c) {
  if (c < 0x10000) {
    s.push_back(static_cast<char16_t>(c));
  } else {
    // Splits the 20 bits left after the subtraction into two surrogates: U+1F600 leaves 0xF600 and
    // becomes D83D DE00.
    c -= 0x10000;
    s.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    s.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

}  // namespace

// Encodes c as given, without checking for surrogates or the upper limit; Utf16ParaUtf8 replaces
// lone surrogates before calling it. U+00E9 becomes C3 A9.
void AcrescentarUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string Utf8ParaUtf16(std::string_view s) {
  std::u16string r;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      r.push_back(b0);
      ++i;
      continue;
    }
    std::size_t n = 0;
    char32_t c = 0;
    char32_t minimo = 0;
    // Continuation bytes, C0, C1 and F5 upwards match no branch, so n stays 0 and marks the byte
    // invalid.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      n = 1, c = b0 & 0x1F, minimo = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      n = 2, c = b0 & 0x0F, minimo = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      n = 3, c = b0 & 0x07, minimo = 0x10000;
    }
    // The last continuation byte must lie inside the text before the loop reads it.
    bool bValido = n > 0 && i + n < s.size();
    for (std::size_t k = 1; bValido && k <= n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      bValido = (b & 0xC0) == 0x80;
      c = (c << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 for zero, values past U+10FFFF and encoded
    // surrogates.
    if (bValido && (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
      bValido = false;
    }
    if (bValido) {
      AcrescentarUtf16(r, c);
      i += n + 1;
    } else {
      // Skips one byte only, so decoding resumes at the next: E2 82 followed by "A" gives two
      // substitutes and then "A".
      r.push_back(static_cast<char16_t>(kSubstituto));
      ++i;
    }
  }
  return r;
}

std::string Utf16ParaUtf8(std::u16string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate counts only with a low one right after it; any other surrogate falls to the
    // branch below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kSubstituto;
    }
    AcrescentarUtf8(r, c);
  }
  return r;
}

std::string_view SemBrancosEmVolta(std::string_view s) {
  const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && branco(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && branco(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

std::string Formatar(std::string_view sModelo, std::initializer_list<std::string_view> valores) {
  std::string s;
  s.reserve(sModelo.size());
  for (std::size_t i = 0; i < sModelo.size(); ++i) {
    const char c = sModelo[i];
    if (c == '%' && i + 1 < sModelo.size() && sModelo[i + 1] >= '1' && sModelo[i + 1] <= '9') {
      const auto iValor = static_cast<std::size_t>(sModelo[i + 1] - '1');
      // A placeholder without a matching value stays in the text as written. Inserted values are
      // not scanned again, so a "%1" inside one is kept literally.
      if (iValor < valores.size()) {
        s.append(valores.begin()[iValor]);
        ++i;
        continue;
      }
    }
    s.push_back(c);
  }
  return s;
}

}  // namespace ordivax
