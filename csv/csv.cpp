/*
 * Turns values into CSV fields; the formula ComoTexto returns still has to pass through
 * AcrescentarCampo, which quotes it.
 */
#include "csv/csv.h"

namespace ordivax::csv {

void AcrescentarCampo(std::string& s, std::string_view sCampo, bool bNeutralizar) {
  std::string sValor;
  if (bNeutralizar && !sCampo.empty() &&
      (sCampo[0] == '=' || sCampo[0] == '+' || sCampo[0] == '-' || sCampo[0] == '@' ||
       sCampo[0] == '\t' || sCampo[0] == '\r')) {
    // Added before the quoting test, so it lands inside the quotes: =A;B becomes "'=A;B".
    sValor = "'";
  }
  sValor.append(sCampo);
  if (sValor.find_first_of(";\"\r\n") == std::string::npos) {
    s += sValor;
    return;
  }
  s.push_back('"');
  for (char c : sValor) {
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
  // 007 becomes ="007", which AcrescentarCampo then writes as "=""007""".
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
