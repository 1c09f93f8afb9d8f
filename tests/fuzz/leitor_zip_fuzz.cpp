// libFuzzer target: the .zip reader on any bytes, listing the archive and inflating every member
// to its end. It must never crash, leak or hang, and a member read to its end must have exactly
// the bytes its entry declares.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "zip/leitor_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  using namespace ordivax::zip;
  TLeitorMemoria arquivo(
      std::make_shared<const std::string>(reinterpret_cast<const char*>(pDados), nTamanho));
  std::vector<TMembroZip> membros;
  std::size_t nNomes = 0;
  const TMotivo motivo =
      LerDiretorio(arquivo, membros, [&](std::uint32_t iMembro, std::string_view) {
        if (iMembro != nNomes++) {
          std::abort();
        }
      });
  if (motivo ? (motivo->empty() || !membros.empty()) : nNomes != membros.size()) {
    std::abort();
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  for (const TMembroZip& membro : membros) {
    TLeituraMembro leitura(arquivo, membro);
    std::uint64_t nTotal = 0;
    for (;;) {
      std::size_t n = 0;
      if (const TMotivo m = leitura.Ler(buffer.data(), buffer.size(), n)) {
        if (m->empty()) {
          std::abort();
        }
        break;
      }
      if (n == 0) {
        if (nTotal != membro.nTamanho) {
          std::abort();
        }
        break;
      }
      nTotal += n;
    }
  }
  return 0;
}
