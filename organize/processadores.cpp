#include "organize/processadores.h"

#include <algorithm>
#include <bit>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace ordivax {

unsigned ProcessadoresDisponiveis() {
  unsigned n = 0;
#ifdef _WIN32
  DWORD_PTR iProcesso = 0;
  DWORD_PTR iSistema = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &iProcesso, &iSistema) != 0) {
    n = static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(iProcesso)));
  }
#else
  cpu_set_t conjunto;
  CPU_ZERO(&conjunto);
  if (sched_getaffinity(0, sizeof conjunto, &conjunto) == 0) {
    n = static_cast<unsigned>(CPU_COUNT(&conjunto));
  }
#endif
  // More than one group of processors (Windows), or the system would not say: all of them.
  const unsigned nTodos = std::thread::hardware_concurrency();
  if (n == 0 || (nTodos > 64 && n == 64)) {
    n = nTodos;
  }
  return std::max(1u, n);
}

}  // namespace ordivax
