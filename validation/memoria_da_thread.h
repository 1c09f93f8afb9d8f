// Memory a thread keeps from one use to the next (a read buffer, a canonical form's buffer)
// without a thread_local object that has a destructor: MinGW-w64's runtime runs those destructors
// after it has freed the thread's emulated TLS storage, which corrupts the heap when a worker
// thread ends (seen as a crash freeing TLS at thread exit under Wine, about one run in ten). Each
// piece is held by a trivially destructible thread_local pointer, made at its first use and
// registered; the thread frees them all with LiberarMemoriaDaThread() before it ends. A thread
// that never calls it (the program's main thread) keeps them until the process ends.
#pragma once

#include <cstddef>

namespace ordivax {

namespace detalhe {
// Registers *ppObjeto, to be deleted by liberar and set to null; false when the thread's slots are
// full (the object is then simply kept).
bool RegistrarNaThread(void** ppObjeto, void (*liberar)(void*));
}  // namespace detalhe

// The object pObjeto (the caller's own thread_local pointer, null at first) points to, made by
// criar at the thread's first use.
template <typename T, typename TCriar>
T& MemoriaDaThread(T*& pObjeto, TCriar criar) {
  if (pObjeto == nullptr) {
    pObjeto = criar();
    detalhe::RegistrarNaThread(reinterpret_cast<void**>(&pObjeto),
                               [](void* p) { delete static_cast<T*>(p); });
  }
  return *pObjeto;
}

// Frees what MemoriaDaThread made on the calling thread. Worker threads call it last.
void LiberarMemoriaDaThread();

}  // namespace ordivax
