/*
 * Keeps up to 16 registered pointers per thread with their deleters, and frees them in reverse
 * order.
 */
#include "validation/memoria_da_thread.h"

#include <array>
#include <utility>

namespace ordivax {

namespace {

struct TRegistro {
  void** ppObjeto;
  void (*liberar)(void*);
};

// Trivially destructible, as everything thread_local here must be.
thread_local std::array<TRegistro, 16> tRegistros;
thread_local std::size_t tnRegistros = 0;

}  // namespace

namespace detalhe {

bool RegistrarNaThread(void** ppObjeto, void (*liberar)(void*)) {
  if (tnRegistros == tRegistros.size()) {
    return false;
  }
  tRegistros[tnRegistros++] = {ppObjeto, liberar};
  return true;
}

}  // namespace detalhe

void LiberarMemoriaDaThread() {
  while (tnRegistros > 0) {
    // Popping the entry and nulling its pointer lets MemoriaDaThread create and register the
    // object again later.
    const TRegistro r = tRegistros[--tnRegistros];
    r.liberar(*r.ppObjeto);
    *r.ppObjeto = nullptr;
  }
}

}  // namespace ordivax
