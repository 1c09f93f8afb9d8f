/*
 * Widens UTF-16 unit by unit into Windows' 16-bit wchar_t; UTF-8 is converted to UTF-16 first.
 */
#include "app/win32/texto_win32.h"

#include "validation/util_texto.h"

namespace ordivax {

std::wstring Largo(std::string_view sUtf8) {
  const std::u16string s = Utf8ParaUtf16(sUtf8);
  return std::wstring(s.begin(), s.end());
}

std::wstring Largo(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}

}  // namespace ordivax
