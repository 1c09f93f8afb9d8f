// Fields of the CSV files Ordivax writes (the report, the check of the numbering), as a Brazilian
// Excel opens them right: UTF-8 with BOM, ';' between fields, CRLF, RFC 4180 quoting.
#pragma once

#include <string>
#include <string_view>

namespace ordivax::csv {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline constexpr std::string_view kFimDeLinha = "\r\n";

// Appends a field as RFC 4180 wants it: quoted, with its quotes doubled, when it holds the
// separator, a quote or a line break. A text that a spreadsheet would take for a formula (it
// begins with =, +, -, @ or a control character) gets a leading apostrophe unless bNeutralizar is
// false, so that opening the file never runs what a file or folder name holds.
void AcrescentarCampo(std::string& s, std::string_view sCampo, bool bNeutralizar = true);

// A value kept as the text it is (a key, a CNPJ, a number with its zeros): a formula that yields
// the text itself, for a bare number would be shown as 4,35E+43 and lose its digits. Empty stays
// empty. Write it with bNeutralizar false.
std::string ComoTexto(std::string_view sValor);

}  // namespace ordivax::csv
