// What a POSIX system says of a file without reading it (size, times, identity), from a stat, for
// the index of the destination.
#pragma once

#include <sys/stat.h>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

// The facts of a file as stat gives them; sCaminho names it, to ask about its file system (whose
// change time is not trusted where it keeps none that writes move, as on FAT and exFAT).
TFatosArquivo FatosDe(const struct stat& st, const TCaminho& sCaminho);

}  // namespace ordivax
