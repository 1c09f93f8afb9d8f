/*
 * Reads the system clock on each call and converts it with the platform's localtime variant.
 */
#include "validation/relogio.h"

#include <ctime>

namespace ordivax {

int AnoAtualLocal() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &agora);
#else
  localtime_r(&agora, &local);
#endif
  return local.tm_year + 1900;
}

}  // namespace ordivax
