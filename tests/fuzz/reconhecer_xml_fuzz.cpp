// libFuzzer target: the recognition of a document by its XML content, on any bytes. It must
// never crash, leak or hang, and its verdict must be whole: a kind with a key, or a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "conteudo/reconhecer_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view sDocumento(reinterpret_cast<const char*>(pDados), nTamanho);
  const ordivax::TReconhecimentoXml r = ordivax::ReconhecerXml(sDocumento);
  if (r.documento ? (r.sChave.empty() || !r.sMotivo.empty()) : r.sMotivo.empty()) {
    std::abort();
  }
  return 0;
}
