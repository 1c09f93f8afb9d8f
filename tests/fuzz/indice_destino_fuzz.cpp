// libFuzzer target: the index of the destination read from any bytes. It may not crash, leak or
// hang, and what it takes whole is exactly what writing it back gives: nothing half read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "indice/indice_destino.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view s(reinterpret_cast<const char*>(pDados), nTamanho);
  const ordivax::indice::TLeituraIndice l = ordivax::indice::LerIndice(s, "/origem");
  if (l.indice.has_value() == !l.sMotivo.empty()) {
    std::abort();
  }
  if (l.indice && ordivax::indice::EscreverIndice(*l.indice) != s) {
    std::abort();
  }
  return 0;
}
