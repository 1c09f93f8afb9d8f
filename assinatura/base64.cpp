#include "assinatura/base64.h"

#include <array>
#include <cstdint>

namespace ordivax {

namespace {

// Each character's six bits; kBranco for what may stand between them, kPreenchimento for '=',
// kOutro for anything else.
constexpr std::int8_t kBranco = -1;
constexpr std::int8_t kPreenchimento = -2;
constexpr std::int8_t kOutro = -3;

struct TValores {
  std::array<std::int8_t, 256> v{};
  constexpr TValores() {
    for (std::int8_t& x : v) {
      x = kOutro;
    }
    for (int c = 0; c < 26; ++c) {
      v[static_cast<std::size_t>('A' + c)] = static_cast<std::int8_t>(c);
      v[static_cast<std::size_t>('a' + c)] = static_cast<std::int8_t>(c + 26);
    }
    for (int c = 0; c < 10; ++c) {
      v[static_cast<std::size_t>('0' + c)] = static_cast<std::int8_t>(c + 52);
    }
    v['+'] = 62;
    v['/'] = 63;
    for (const unsigned char c : {' ', '\t', '\r', '\n'}) {
      v[c] = kBranco;
    }
    v['='] = kPreenchimento;
  }
};
constexpr TValores kValores;

}  // namespace

std::optional<std::string> DecodificarBase64(std::string_view sTexto) {
  std::string s(sTexto.size() * 3 / 4 + 3, '\0');
  std::size_t n = 0;  // bytes written in s
  unsigned iAcumulado = 0;
  int nBits = 0;
  std::size_t nCaracteres = 0;
  std::size_t nPreenchimento = 0;
  for (const char c : sTexto) {
    const std::int8_t v = kValores.v[static_cast<unsigned char>(c)];
    if (v == kBranco) {
      continue;
    }
    if (v == kPreenchimento) {
      ++nPreenchimento;
      ++nCaracteres;
      continue;
    }
    if (v == kOutro || nPreenchimento > 0) {
      return std::nullopt;  // another character, or data after the padding
    }
    ++nCaracteres;
    iAcumulado = (iAcumulado << 6) | static_cast<unsigned>(v);
    nBits += 6;
    if (nBits >= 8) {
      nBits -= 8;
      s[n++] = static_cast<char>((iAcumulado >> nBits) & 0xFF);
    }
  }
  // Whole groups of four, at most two of them padding, and no bits left set by the last one.
  if (nCaracteres % 4 != 0 || nPreenchimento > 2 || (iAcumulado & ((1u << nBits) - 1)) != 0) {
    return std::nullopt;
  }
  s.resize(n);
  return s;
}

}  // namespace ordivax
