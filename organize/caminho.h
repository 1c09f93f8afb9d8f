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

// A path from UTF-8 text (on POSIX systems the bytes as they are).
TCaminho CaminhoDeUtf8(std::string_view sTexto);

// A path as UTF-8 text for display; bytes that are not UTF-8 become U+FFFD.
std::string Utf8DeCaminho(TTrechoCaminho sCaminho);

// The path's text as UTF-16, as the access-key validator reads it.
std::u16string Utf16DeCaminho(TTrechoCaminho sCaminho);

// A path piece from text made of ASCII characters only (keys, CNPJs, fixed names).
TCaminho CaminhoDeAscii(std::u16string_view sTexto);

}  // namespace ordivax
