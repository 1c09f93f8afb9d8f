// The clock through which the validators learn today's date. Tests replace it with a fixed
// date; the program uses the local clock.
#pragma once

#include <functional>

namespace ordivax {

// Returns the current calendar year (for example 2026).
using TRelogio = std::function<int()>;

// The year of the local clock at the moment of the call.
int AnoAtualLocal();

}  // namespace ordivax
