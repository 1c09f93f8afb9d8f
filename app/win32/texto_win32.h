// Texts for the wide-character API of Windows, from the UTF-8 and UTF-16 of the shared code.
#pragma once

#include <string>
#include <string_view>

namespace ordivax {

std::wstring Largo(std::string_view sUtf8);
std::wstring Largo(std::u16string_view s);

}  // namespace ordivax
