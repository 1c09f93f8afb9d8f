// Whether an element's content is already written in canonical form (Canonical XML 1.0), which
// is how signers write the element they sign: its bytes are then its canonical form, and need
// not be made again event by event.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ordivax {

// An element's content as the document writes it (s: what follows its start tag), when that is
// already its canonical form, which is how a signed note is written:
//   - text without CR or '>', and with no reference but &amp;, &lt; and &gt;;
//   - start tags "<name a="v" b="w">": one blank before each attribute, double quotes, the
//     attributes in the canonical order, values without blanks to normalize and with no
//     reference but &amp;, &lt; and &quot;;
//   - end tags "</name>";
//   - no prefix, namespace declaration, empty-element tag, comment, CDATA section or processing
//     instruction; no Signature or element of a signed element's name, which a signature's
//     reading looks for, and no nesting deeper than an NF-e's.
// Its length (up to its end tag) then, and the canonical form is the bytes as they are; none
// otherwise, and the content is made event by event. The end tags' names are not compared: what
// is made here counts only for a document then read to its end as well-formed.
struct TConteudoCanonico {
  std::size_t nBytes = 0;      // up to the element's end tag
  std::size_t nElementos = 0;  // the elements in it
};

// s: what follows the element's start tag; sNomeApice: the element's name as written.
std::optional<TConteudoCanonico> ConteudoJaCanonico(std::string_view s,
                                                    std::string_view sNomeApice);

}  // namespace ordivax
