// libxml2's Canonical XML 1.0 without comments (xmlC14NExecute) of element number iElemento in
// document order and everything in it, as a signature's Reference takes it (with bSemAssinatura,
// a ds:Signature inside left out): the oracle our canonical form is held to. "?" when libxml2
// cannot read the document or make the form, and when a namespace's value holds a character
// libxml2 writes unescaped (it parts from the standard there).  For the tests and the fuzzer only.
#pragma once

#include <cstddef>
#include <string>

namespace ordivax {

std::string CanonicoLibxml2(const std::string& sXml, std::size_t iElemento,
                            bool bSemAssinatura = true);

}  // namespace ordivax
