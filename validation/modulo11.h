// Weighted modulo-11 check digit, as used by the NF-e / NFC-e access key: weights 2..iBase
// applied from the rightmost character, cycling back to 2; the digit is 11 minus the remainder,
// and a remainder of 0 or 1 yields sDvInvalido instead. Keeps no state.
//
// Every character is read strictly: a character that is not '0'..'9' raises EConvertError
// naming the rightmost such character, and no digit is produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ordivax {

// Value of one character of sNumero in the weighted sum; iPosicao counts from 0 at the left.
// Raises EConvertError for a character that has no value.
using TValorCaractere = int (*)(std::size_t iPosicao, char16_t c);

// iR has no effect on the result; it is kept for the callers that pass it.
std::u16string DAC_11(std::u16string_view sNumero, std::int32_t iBase, std::int32_t iR,
                      std::u16string_view sDvInvalido);

// The same computation with the caller's reading of each character (the access key lets the
// alphanumeric CNPJ characters count as their code minus 48).
std::u16string DAC_11(std::u16string_view sNumero, std::int32_t iBase, std::int32_t iR,
                      std::u16string_view sDvInvalido, TValorCaractere valor);

// The strict one-character reading of DAC_11: '0'..'9' give 0..9, anything else raises.
int ValorDigitoEstrito(std::size_t iPosicao, char16_t c);

}  // namespace ordivax
