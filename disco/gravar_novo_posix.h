// A new file on a POSIX disk, complete or not at all: written unnamed in the target's folder and
// named only when complete where the system can, else through a named temporary beside the target,
// renamed over it at the end. On failure the target is as it was and no temporary is left.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

class TDescritor;

// Writes what it is given into a file descriptor.
using TEscrever = std::function<TStatus(int fd)>;

// Creates a new temporary file beside sDestino, under a name no other file has.
TStatus CriarTemporario(const TCaminho& sDestino, mode_t iModo, TDescritor& fd,
                        TCaminho& sTemporario);

// A new file over sDestino with mode iModo (less the umask) and modificacao as its
// last-modification time, its bytes written by escrever. With depois, what the file is once it has
// its name, where its descriptor is still open then (left empty otherwise).
TStatus GravarNovo(const TCaminho& sDestino, mode_t iModo, const timespec& modificacao,
                   const TEscrever& escrever, std::optional<struct stat>* depois = nullptr);

}  // namespace ordivax
