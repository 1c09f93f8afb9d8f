// Where the files a run writes beside its tree (the report, the check, the notes workbook) may
// go: never inside the source folder, whose files are only read, nor inside the destination's
// issuers' folders, where the documents are filed; and no two of them at one path. Folders are
// told by their identity on the disk, so that a link, a "..", or another spelling of a name
// leads to the same answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

struct TSaida {
  TCaminho sCaminho;
  // What it is, as a refusal names another output: "do relatório", "das notas"...
  std::string_view sQual;
};

// Why output i cannot be written there; none when it can. Missing folders decide nothing (the
// run refuses them itself).
struct TRecusaSaida {
  std::size_t iSaida = 0;
  std::string sMotivo;
};
std::optional<TRecusaSaida> RecusarSaidas(const std::vector<TSaida>& saidas,
                                          const TCaminho& sOrigem, const TCaminho& sDestino,
                                          TSistemaArquivos& sistema);

}  // namespace ordivax
