#include "assinatura/base64.h"

namespace ordivax {

namespace {

int Valor(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  if (c == '/') {
    return 63;
  }
  return -1;
}

}  // namespace

std::optional<std::string> DecodificarBase64(std::string_view sTexto) {
  std::string s;
  s.reserve(sTexto.size() * 3 / 4);
  unsigned iAcumulado = 0;
  int nBits = 0;
  std::size_t nCaracteres = 0;
  std::size_t nPreenchimento = 0;
  for (const char c : sTexto) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      continue;
    }
    if (c == '=') {
      ++nPreenchimento;
      ++nCaracteres;
      continue;
    }
    const int v = Valor(c);
    if (v < 0 || nPreenchimento > 0) {
      return std::nullopt;  // another character, or data after the padding
    }
    ++nCaracteres;
    iAcumulado = (iAcumulado << 6) | static_cast<unsigned>(v);
    nBits += 6;
    if (nBits >= 8) {
      nBits -= 8;
      s.push_back(static_cast<char>((iAcumulado >> nBits) & 0xFF));
    }
  }
  // Whole groups of four, at most two of them padding, and no bits left set by the last one.
  if (nCaracteres % 4 != 0 || nPreenchimento > 2 || (iAcumulado & ((1u << nBits) - 1)) != 0) {
    return std::nullopt;
  }
  return s;
}

}  // namespace ordivax
