// libFuzzer target: the holder of a certificate read by our own DER reader, on any bytes. It may
// not crash, leak, hang or read out of bounds; a CNPJ found has its 14 characters and a CPF its 11
// digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assinatura/titular_certificado.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view sDer(reinterpret_cast<const char*>(pDados), nTamanho);
  const ordivax::TTitularCertificado titular = ordivax::TitularDoCertificado(sDer);
  if ((!titular.sCnpj.empty() && titular.sCnpj.size() != 14) ||
      (!titular.sCpf.empty() && titular.sCpf.size() != 11)) {
    std::abort();
  }
  return 0;
}
