#include "organize/conteudo_guardado.h"

namespace ordivax {

bool TLimiteGuardados::Reservar(std::size_t n) {
  std::size_t nUsados = fnUsados.load(std::memory_order_relaxed);
  do {
    if (n > kMaximo - nUsados) {
      return false;
    }
  } while (!fnUsados.compare_exchange_weak(nUsados, nUsados + n, std::memory_order_relaxed));
  return true;
}

std::unique_ptr<TConteudoGuardado> TConteudoGuardado::Guardar(std::string& sConteudo,
                                                              const TAtributosArquivo& atributos,
                                                              TLimiteGuardados& limite) {
  // A buffer much larger than its bytes (it held a larger file before) stays with the reader,
  // and the bytes are kept in one of their own size.
  if (sConteudo.capacity() > 2 * sConteudo.size() + 4096) {
    std::string sProprio(sConteudo);
    return Guardar(sProprio, atributos, limite);
  }
  // What the string holds in memory, not only its length: that is what stays allocated.
  const std::size_t n = sConteudo.capacity();
  if (!limite.Reservar(n)) {
    return nullptr;
  }
  return std::unique_ptr<TConteudoGuardado>(
      new TConteudoGuardado(std::move(sConteudo), atributos, limite, n));
}

}  // namespace ordivax
