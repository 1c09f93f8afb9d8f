// libFuzzer target: the index of the destination read from any bytes. It may not crash, leak or
// hang; what it reads is either refused (nothing in the table) or read to a point no further
// than the bytes, and a block appended there reads back with the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "indice/indice_destino.h"

namespace {

class TFonteTexto final : public ordivax::indice::TFonteIndice {
 public:
  explicit TFonteTexto(std::string_view s) : fs(s) {}
  bool Ler(std::uint64_t iPosicao, std::size_t n, std::string& s, std::string&) override {
    s = iPosicao < fs.size() ? std::string(fs.substr(static_cast<std::size_t>(iPosicao), n))
                             : std::string();
    return true;
  }

 private:
  std::string_view fs;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  using namespace ordivax::indice;
  const std::string_view s(reinterpret_cast<const char*>(pDados), nTamanho);
  TFonteTexto fonte(s);
  const TLeituraIndice l = LerIndice(fonte, s.size(), "/origem", INT64_MAX);
  if (!l.bLido) {
    if (l.sMotivo.empty() || l.tabela.Tamanho() != 0) {
      std::abort();
    }
    return 0;
  }
  if (l.nFim > s.size()) {
    std::abort();
  }
  // A run appends its next block where the reading stopped: it and all before it read back.
  TRegistroIndice r;
  r.sAlvo = "11222333000181/NFe/202607/x-nfe.xml";
  r.sOrigem = "x.xml";
  r.origem = {10, 1, 2, true, 3, 4};
  r.alvo = {10, 1, 5, true, 3, 6};
  const std::string sMais =
      std::string(s.substr(0, static_cast<std::size_t>(l.nFim))) + BlocoIndice({r}, 10'000'000'000);
  TFonteTexto fonteMais(sMais);
  const TLeituraIndice m = LerIndice(fonteMais, sMais.size(), "/origem", INT64_MAX);
  if (!m.bLido || !m.sMotivo.empty() || m.nFim != sMais.size() ||
      !m.tabela.Igual(r.sAlvo, r.sOrigem, r.origem, r.alvo)) {
    std::abort();
  }
  return 0;
}
