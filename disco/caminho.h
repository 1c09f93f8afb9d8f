// Paths as the operating system takes them: bytes on POSIX systems, UTF-16 on Windows. Folder
// texts are used exactly as the user typed them; paths below them are joined with the
// platform's separator ('\' on Windows, '/' elsewhere), never normalised.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ordivax {

using TCaminho = std::filesystem::path::string_type;
using TCaractereCaminho = TCaminho::value_type;
using TTrechoCaminho = std::basic_string_view<TCaractereCaminho>;

#ifdef _WIN32
inline constexpr TCaractereCaminho kSeparador = L'\\';
#else
inline constexpr TCaractereCaminho kSeparador = '/';
#endif

// The file-name part of a path: what follows the last separator (on Windows also the last ':').
TTrechoCaminho NomeDoArquivo(TTrechoCaminho sCaminho);

// The path made whole (relative to the current folder) and without "." or "..", as text; as
// given when the system cannot tell the current folder. Nothing is looked up on the disk.
std::filesystem::path CaminhoInteiro(const TCaminho& sCaminho);

// A path from UTF-8 text (on POSIX systems the bytes as they are).
TCaminho CaminhoDeUtf8(std::string_view sTexto);

// A path as UTF-8 text for display; bytes that are not UTF-8 become U+FFFD.
std::string Utf8DeCaminho(TTrechoCaminho sCaminho);

// The path's text as UTF-16, as the access-key validator reads it.
std::u16string Utf16DeCaminho(TTrechoCaminho sCaminho);

// A path piece from text made of ASCII characters only (keys, CNPJs, fixed names).
TCaminho CaminhoDeAscii(std::u16string_view sTexto);

#ifdef _WIN32
// The "\\?\" form of a path, which the wide calls take at any length (past the 260 characters
// of the usual form), made from the fully resolved path: relative parts, "." and "..", doubled
// separators, "/", and trailing dots and blanks are resolved first, since that form turns the
// system's own normalisation off. A network path becomes "\\?\UNC\server\share\...". A path
// already in that form, a device path ("\\.\...") and the empty text are returned unchanged.
// Only the calls see this form; what the user sees keeps the path as typed and listed.
std::wstring CaminhoEstendido(const std::wstring& sCaminho);
#endif

}  // namespace ordivax
