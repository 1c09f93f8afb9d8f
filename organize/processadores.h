// How many processors this process may run on: those its affinity allows (taskset, a container's
// share, Windows' processor affinity), not all the machine has. The run's readers and the notes'
// readers are as many.
#pragma once

namespace ordivax {

// At least 1.
unsigned ProcessadoresDisponiveis();

}  // namespace ordivax
