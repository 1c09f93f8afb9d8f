// libFuzzer target: the EFD ICMS/IPI reader on any bytes, fed whole and in two pieces cut where
// the first byte says. Neither may crash, leak or hang, and both must read the same: the pieces
// a file comes in change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "efd/leitor_efd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view s(reinterpret_cast<const char*>(pDados), nTamanho);
  ordivax::efd::TLeitorEfd inteiro;
  inteiro.Acrescentar(s);
  const ordivax::efd::TEfdLida a = inteiro.Concluir();
  const std::size_t iCorte = s.empty() ? 0 : static_cast<unsigned char>(s[0]) % (s.size() + 1);
  ordivax::efd::TLeitorEfd partido;
  partido.Acrescentar(s.substr(0, iCorte));
  partido.Acrescentar(s.substr(iCorte));
  const ordivax::efd::TEfdLida b = partido.Concluir();
  if (a.sRecusa != b.sRecusa || a.nLinhas != b.nLinhas || a.erros.size() != b.erros.size() ||
      a.documentos.size() != b.documentos.size() || a.bCompleto != b.bCompleto ||
      a.participantes.size() != b.participantes.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < a.documentos.size(); ++i) {
    if (a.documentos[i].iLinha != b.documentos[i].iLinha ||
        a.documentos[i].valores != b.documentos[i].valores ||
        a.documentos[i].cfops != b.documentos[i].cfops) {
      std::abort();
    }
  }
  return 0;
}
