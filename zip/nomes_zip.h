// The names of ZIP members as text. Archives say little about their names' encoding: a flag for
// UTF-8, an Info-ZIP field with a UTF-8 copy of the name, the system that made the entry, and
// otherwise the code page the tool happened to use. Names become UTF-8 here, and control
// characters are escaped before anyone shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ordivax::zip {

// "Version made by" hosts whose tools write names in the OEM code page.
inline constexpr std::uint8_t kSistemaMsDos = 0;
inline constexpr std::uint8_t kSistemaNtfs = 11;

// The name of an entry as UTF-8, from its raw bytes, its general-purpose flags, the host that
// made it and its extra fields:
//   - with the UTF-8 flag (bit 11), the bytes are UTF-8;
//   - else an Info-ZIP Unicode Path field (0x7075) whose CRC matches the raw name gives it;
//   - else bytes that are valid UTF-8 from a host other than MS-DOS or NTFS are UTF-8 (Info-ZIP
//     on Unix writes so, with neither flag nor field);
//   - else they are in code page 850, the OEM code page of a Brazilian Windows.
// Bytes that are not valid UTF-8 where UTF-8 is declared become U+FFFD.
std::string NomeDoMembro(std::string_view sBruto, std::uint16_t iFlags, std::uint8_t iSistema,
                         std::string_view sExtras);

std::string Cp850ParaUtf8(std::string_view s);
bool Utf8Valido(std::string_view s);

// The text with each control character in caret notation, as unzip shows them: "^J" for a line
// feed, "^?" for DEL, and "M-^E" for the C1 control U+0085. A name may hold line breaks,
// terminal escapes and the like: shown, never obeyed.
std::string EscaparControles(std::string_view sUtf8);

}  // namespace ordivax::zip
