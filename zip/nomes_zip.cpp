/*
 * Turns the raw name bytes of an archive entry into UTF-8 and makes control characters visible.
 * NomeDoMembro picks the encoding from the strongest evidence to the weakest, then copies, repairs
 * or converts the bytes. One strict decoder, LerUtf8, serves repair, validation and escaping, so
 * they agree on what counts as valid. NomeDoMembro leaves control characters in its result;
 * EscaparControles is a separate step for text about to be shown.
 */
#include "zip/nomes_zip.h"

#include <array>

#include "validation/util_texto.h"
#include "zip/campos_zip.h"

namespace ordivax::zip {

namespace {

// Code page 850, bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kCampoNomeUnicode = 0x7075;

// The code point of the UTF-8 sequence at s[i] and its length; length 0 when it is not a valid,
// shortest-form sequence of a scalar value.
std::pair<char32_t, std::size_t> LerUtf8(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) {
    return {c, 1};
  }
  std::size_t n = 0;
  char32_t v = 0;
  char32_t minimo = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2, v = c & 0x1F, minimo = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, v = c & 0x0F, minimo = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, v = c & 0x07, minimo = 0x10000;
  } else {
    return {0, 0};
  }
  // Must precede the loop, which reads up to s[i + n - 1]; a sequence cut off by the end of the
  // text is invalid.
  if (i + n > s.size()) {
    return {0, 0};
  }
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      return {0, 0};
    }
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  // The minimum rejects overlong forms: C0 AF decodes to 0x2F, below 0x80, so a "/" cannot arrive
  // disguised as two bytes.
  if (v < minimo || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    return {0, 0};
  }
  return {v, n};
}

// Skips a single byte after a failure, so valid text right behind it survives: C3 42 gives U+FFFD
// and then "B".
std::string Utf8Saneado(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto [c, n] = LerUtf8(s, i);
    if (n == 0) {
      AcrescentarUtf8(r, 0xFFFD);
      ++i;
    } else {
      r.append(s.substr(i, n));
      i += n;
    }
  }
  return r;
}

}  // namespace

bool Utf8Valido(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = LerUtf8(s, i).second;
    if (n == 0) {
      return false;
    }
    i += n;
  }
  return true;
}

// Cannot fail, since each of the 256 byte values has a mapping: 0x82 takes entry 2, U+00E9.
std::string Cp850ParaUtf8(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 2);
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    AcrescentarUtf8(r, b < 0x80 ? char32_t{b} : char32_t{kCp850[b - 0x80]});
  }
  return r;
}

std::string NomeDoMembro(std::string_view sBruto, std::uint16_t iFlags, std::uint8_t iSistema,
                         std::string_view sExtras) {
  if ((iFlags & kFlagUtf8) != 0) {
    return Utf8Saneado(sBruto);
  }
  // Info-ZIP Unicode Path: version 1, the CRC-32 of the raw name it stands for, the UTF-8 name.
  if (const std::optional<std::string_view> campo = CampoExtra(sExtras, kCampoNomeUnicode)) {
    // The size test comes first because it guards the version byte and the four CRC bytes. On a
    // mismatch the field is ignored and the rules below decide.
    if (campo->size() >= 5 && campo->front() == 1 && Le32(campo->data() + 1) == Crc32(sBruto)) {
      return Utf8Saneado(campo->substr(5));
    }
  }
  // The host matters because bytes can be valid both ways: C3 A9 is U+00E9 from a Unix host, but
  // U+251C U+00AE from NTFS.
  if (iSistema != kSistemaMsDos && iSistema != kSistemaNtfs && Utf8Valido(sBruto)) {
    return std::string(sBruto);
  }
  return Cp850ParaUtf8(sBruto);
}

std::string EscaparControles(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Decoding first keeps continuation bytes from passing for C1 controls: the 89 in C3 89
    // belongs to U+00C9.
    const auto [c, n] = LerUtf8(s, i);
    if (n != 0 && (c < 0x20 || c == 0x7F)) {
      r.push_back('^');  // ^@ to ^_, and ^? for DEL
      // Flipping bit 6 serves both ranges: 0x1B becomes "[" and 0x7F becomes "?".
      r.push_back(static_cast<char>(c ^ 0x40));
    } else if (n != 0 && c >= 0x80 && c <= 0x9F) {
      r += "M-^";  // the C1 controls, as cat -v writes them
      r.push_back(static_cast<char>((c - 0x80) ^ 0x40));
    } else {
      // An invalid byte is copied unchanged, one at a time, so the loop still advances.
      r.append(s.substr(i, n == 0 ? 1 : n));
    }
    i += n == 0 ? 1 : n;
  }
  return r;
}

}  // namespace ordivax::zip
