// Text-to-integer readings used by the validators. The lenient reading (StrToIntDef) never
// fails: text that is not a number gives the default. The strict reading (StrToInt) accepts the
// same texts and raises EConvertError for every other one.
//
// Accepted: leading blanks (U+0020 only), at most one sign, then either decimal digits or a
// hexadecimal prefix ('$', 'x', 'X', '0x', '0X') with hexadecimal digits, and nothing after.
// A decimal value must fit a signed 32-bit integer; a hexadecimal value must fit 32 bits and is
// taken as its bit pattern (so "$FFFFFFFF" reads as -1).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ordivax {

// The conversion error; what() is "'<text>' is not a valid integer value" in UTF-8.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::u16string_view sTexto);
};

// The shared parser: the value, or nothing when the text is not an integer.
std::optional<std::int32_t> LerInteiro(std::u16string_view sTexto);

std::int32_t StrToIntDef(std::u16string_view sTexto, std::int32_t iPadrao);

std::int32_t StrToInt(std::u16string_view sTexto);

}  // namespace ordivax
