// With .zip archives opened, every listed entry whose name ends in ".zip" (any case) gives way
// to its members, in the archive's own order: each is shown as the archive's path, the
// separator and its path inside the archive (its "/" as the platform's separator, control
// characters escaped), and keeps where its own file name begins there. Folders inside an
// archive are not entries. An archive inside an archive is opened in memory, to three levels.
//
// What cannot be opened stays one entry, settled here with its reason: an archive that cannot
// be read (falhou), a symbolic link inside one (não reconhecido), an archive nested too deep
// (não reconhecido) or too large to hold (falhou). Nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "organize/arquivos_zip.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

struct TEntradaFixa {
  std::uint32_t iEntrada;
  TSituacao situacao;
  std::string sMotivo;
};

// Replaces the archives of registro.arquivos by their members, fills registro.membros and the
// run's table of archives, and returns the entries settled on the way, in listing order.
std::vector<TEntradaFixa> AbrirArquivosZip(TRegistroOrganizacao& registro, TArquivosZip& zip);

}  // namespace ordivax
