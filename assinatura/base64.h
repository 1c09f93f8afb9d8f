// Base64 as XML signatures carry it (DigestValue, SignatureValue, X509Certificate): the standard
// alphabet with '=' padding, blanks and line breaks anywhere allowed and skipped. Anything else is
// no base64: nothing is returned. Nothing here throws except on exhausted memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ordivax {

std::optional<std::string> DecodificarBase64(std::string_view sTexto);

}  // namespace ordivax
