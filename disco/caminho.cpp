/*
 * Converts paths between the platform's own characters and UTF-8 or UTF-16, and takes names and
 * whole paths from them by their text.
 */
#include "disco/caminho.h"

#include <system_error>

#include "validation/util_texto.h"

namespace ordivax {

std::filesystem::path CaminhoInteiro(const TCaminho& sCaminho) {
  std::error_code erro;
  // With the error code a failure does not throw; the path as given is then normalised instead.
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(sCaminho), erro);
  return (erro ? std::filesystem::path(sCaminho) : p).lexically_normal();
}

TTrechoCaminho NomeDoArquivo(TTrechoCaminho sCaminho) {
#ifdef _WIN32
  const auto iPos = sCaminho.find_last_of(L"\\:");
#else
  const auto iPos = sCaminho.find_last_of('/');
#endif
  // A path that ends in a separator gives an empty name.
  return iPos == TTrechoCaminho::npos ? sCaminho : sCaminho.substr(iPos + 1);
}

TCaminho CaminhoDeUtf8(std::string_view sTexto) {
#ifdef _WIN32
  const std::u16string s = Utf8ParaUtf16(sTexto);
  return TCaminho(s.begin(), s.end());
#else
  return TCaminho(sTexto);
#endif
}

std::string Utf8DeCaminho(TTrechoCaminho sCaminho) {
#ifdef _WIN32
  return Utf16ParaUtf8(std::u16string(sCaminho.begin(), sCaminho.end()));
#else
  // The trip through UTF-16 is what replaces invalid bytes.
  return Utf16ParaUtf8(Utf8ParaUtf16(sCaminho));
#endif
}

std::u16string Utf16DeCaminho(TTrechoCaminho sCaminho) {
#ifdef _WIN32
  return std::u16string(sCaminho.begin(), sCaminho.end());
#else
  return Utf8ParaUtf16(sCaminho);
#endif
}

TCaminho CaminhoDeAscii(std::u16string_view sTexto) {
  TCaminho s;
  s.reserve(sTexto.size());
  for (char16_t c : sTexto) {
    // Elsewhere than on Windows this keeps the low byte only: U+0141 would become 'A'.
    s.push_back(static_cast<TCaractereCaminho>(c));
  }
  return s;
}

}  // namespace ordivax
