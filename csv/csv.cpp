/*
 * Both functions build one cell and leave the separators and line ends to the caller; what
 * ComoTexto returns still goes through AcrescentarCampo, which quotes it again.
 */
#include "csv/csv.h"

namespace ordivax::csv {

void AcrescentarCampo(std::string& s, std::string_view sCampo, bool bNeutralizar) {
  // Written straight into s: this runs for every cell of large files.
  const bool bApostrofo = bNeutralizar && !sCampo.empty() &&
                          (sCampo[0] == '=' || sCampo[0] == '+' || sCampo[0] == '-' ||
                           sCampo[0] == '@' || sCampo[0] == '\t' || sCampo[0] == '\r');
  if (sCampo.find_first_of(";\"\r\n") == std::string_view::npos) {
    if (bApostrofo) {
      s.push_back('\'');
    }
    s.append(sCampo);
    return;
  }
  s.push_back('"');
  // The apostrophe goes inside the quotes: =1;2 becomes "'=1;2".
  if (bApostrofo) {
    s.push_back('\'');
  }
  for (char c : sCampo) {
    if (c == '"') {
      s.push_back('"');
    }
    s.push_back(c);
  }
  s.push_back('"');
}

std::string ComoTexto(std::string_view sValor) {
  if (sValor.empty()) {
    return {};
  }
  // 007 becomes ="007" here, and AcrescentarCampo then writes "=""007""".
  std::string s = "=\"";
  for (char c : sValor) {
    if (c == '"') {
      s.push_back('"');
    }
    s.push_back(c);
  }
  s.push_back('"');
  return s;
}

}  // namespace ordivax::csv
