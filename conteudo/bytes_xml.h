// The checks of an XML document's bytes made the same way on every platform, before any parser
// sees it: what precedes the root element, and that the text is UTF-8 of characters XML allows
// with no reference XML does not know. Whatever each platform's parser lets by, these decide
// alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "conteudo/leitor_xml.h"

namespace ordivax {

// What comes before the root element.
struct TPrologo {
  bool bOutroTipo = false;              // another byte order, another declared encoding, or a DTD
  std::optional<std::size_t> iSemRaiz;  // where a document with no root element stops making sense
};

// Another byte order (UTF-16 or UTF-32), another declared encoding or a document type declaration
// make the document one of another kind: the parser is never shown a DTD. A prolog that runs out
// before a start tag is malformed (a parser was seen failing on a lone declaration).
TPrologo LerPrologo(std::string_view s);

// Whether two ASCII texts are the same but for the case of their letters.
bool IguaisSemCaixa(std::string_view a, std::string_view b);

// The encoding named by an XML declaration ("<?xml version=... encoding=...?>", its text up to
// "?>"), if it names one that can be read; a declaration too broken to read is left to the parser.
std::optional<std::string_view> CodificacaoDeclarada(std::string_view sDeclaracao);

// The line and column (in characters, both from 1) of byte iByte.
xml::TPosicaoXml PosicaoDoByte(std::string_view s, std::size_t iByte);

// The text must be UTF-8 of characters XML allows, every '&' outside comments, CDATA sections and
// processing instructions must begin a reference XML knows, and the document must not stop in the
// middle of a markup. Returns where the first fault lies.
std::optional<xml::TPosicaoXml> FalhaNosBytes(std::string_view s);

}  // namespace ordivax
