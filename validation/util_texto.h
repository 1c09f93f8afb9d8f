// Small text routines shared by the validators, and the conversions between the UTF-16 text the
// validators work on and the UTF-8 text of the rest of the program. Nothing here throws except
// on exhausted memory; malformed input is replaced, never rejected.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ordivax {

// True only for the ASCII digits '0' to '9'; digits of other scripts are not numbers here.
bool CharIsNum(char16_t C);

// False for the empty text; otherwise true when every character passes CharIsNum.
bool StrIsNumber(std::u16string_view S);

// Prefixes text shorter than nLen with copies of Caracter; cuts longer text to its first nLen.
std::u16string PadLeft(std::u16string_view AString, std::size_t nLen, char16_t Caracter);

// Returns the message unchanged; the single place where messages could be adapted for display.
std::u16string StrMsg(std::u16string_view AString);

// UTF-8 to UTF-16. A byte sequence that is not valid UTF-8 becomes U+FFFD, one per bad byte.
std::u16string Utf8ParaUtf16(std::string_view s);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf16ParaUtf8(std::u16string_view s);

// Appends the UTF-8 form of the code point c (a scalar value) to s.
void AcrescentarUtf8(std::string& s, char32_t c);

// s without the XML blanks (space, tab, CR, LF) around it, as a value written in an element.
std::string_view SemBrancosEmVolta(std::string_view s);

// A user text with its placeholders filled: "%1" is the first value, "%2" the second, and so on
// (up to "%9"). The one placeholder style of every text users see.
std::string Formatar(std::string_view sModelo, std::initializer_list<std::string_view> valores);

}  // namespace ordivax
