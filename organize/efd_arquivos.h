// The EFD ICMS/IPI files a user names (files, or folders whose ".txt" files are taken, sorted,
// not below), each read through the run's disk in pieces: a file of a gigabyte costs a piece's
// memory and what the reader keeps. What cannot be listed or read is said, with its path, and
// the others are read.
#pragma once

#include <string>
#include <vector>

#include "conferencia/conferencia_efd.h"
#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

// The files named, in order, with a folder's files in its place; why a name could not be taken.
std::vector<TCaminho> ArquivosEfd(TSistemaArquivos& sistema, const std::vector<TCaminho>& nomes,
                                  std::vector<std::string>& falhas);

// One file read; a file that cannot be read is refused with the system's reason.
TEfdDaConferencia LerArquivoEfd(TSistemaArquivos& sistema, const TCaminho& sArquivo);

}  // namespace ordivax
