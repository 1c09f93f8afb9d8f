// libFuzzer target, differential: the canonical form of each of a document's first elements, ours
// against libxml2's xmlC14NExecute, on any bytes our reader is given (those the byte checks pass,
// as for recognition). Where both read the document and make the form, the bytes must be the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "assinatura/canonico.h"
#include "conteudo/bytes_xml.h"
#include "tests/canonico_libxml2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string sXml(reinterpret_cast<const char*>(pDados), nTamanho);
  // Documents with a DTD are refused by our reader and read by libxml2: nothing to compare.
  if (ordivax::FalhaNosBytes(sXml) || ordivax::LerPrologo(sXml).bOutroTipo ||
      sXml.find("<!DOCTYPE") != std::string::npos) {
    return 0;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    for (const bool bSemAssinatura : {true, false}) {
      std::string sNosso;
      const std::optional<std::string> sErro = ordivax::Canonizar(
          sXml, {i, bSemAssinatura, std::nullopt}, [&](std::string_view s) { sNosso += s; });
      if (sErro) {
        return 0;
      }
      const std::string sLibxml2 = ordivax::CanonicoLibxml2(sXml, i, bSemAssinatura);
      if (sLibxml2 != "?" && sLibxml2 != sNosso) {
        std::abort();
      }
    }
  }
  return 0;
}
