// The report of a run: one line per listed file, in listing order, with its situation, the key
// read from its name, its target and the reason, as a CSV that opens right in a Brazilian Excel
// (UTF-8 with BOM, ';' between fields, CRLF, RFC 4180 quoting; the key kept as text). A run that
// stopped before copying gives a single "interrompido" line with its message.
//
// The file is written whole (a temporary renamed at the end), replacing an earlier report of
// that name; failures are returned with the system's reason.
#pragma once

#include <string>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

// The whole report as text.
std::string TextoRelatorio(const TRegistroOrganizacao& registro);

TStatus GravarRelatorio(const TRegistroOrganizacao& registro, const TCaminho& sArquivo,
                        TSistemaArquivos& sistema);

// Whether a report can be written at sArquivo, tried before the run starts: a probe file is
// written beside it and removed at once.
TStatus TestarRelatorio(const TCaminho& sArquivo, TSistemaArquivos& sistema);

}  // namespace ordivax
