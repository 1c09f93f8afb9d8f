// Lists every file below a folder, depth-first, in the order the system yields the entries:
// a subfolder's content stands where the subfolder appeared among its parent's entries. Hidden
// files are listed; "." and ".." never. Nothing is filtered or sorted.
//
// A folder that cannot be opened contributes nothing and raises nothing; an error in the
// middle of a folder ends that folder's listing with what was found so far. A folder that is
// already on the current descent path (reached again through a link) is not entered again.
// A folder given as left out (the run's destination, when it lies inside the source) is not
// entered at all, nor listed when it is Diretorio itself.
#pragma once

#include <cstdint>
#include <optional>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"
#include "organize/lista_caminhos.h"

namespace ordivax {

// True when every bit of Val is set in Attr.
constexpr bool TemAtributo(std::int32_t Attr, std::int32_t Val) {
  return (Attr & Val) == Val;
}

// Appends to Arquivos the path of every file in Diretorio (Diretorio as passed, the separator,
// the name), and with Sub those of every subfolder at any depth, searching through sistema.
void ListarArquivos(const TCaminho& Diretorio, bool Sub, TListaCaminhos& Arquivos,
                    TSistemaArquivos& sistema,
                    const std::optional<TIdPasta>& idDeFora = std::nullopt);

// The same on this machine's own disk.
inline void ListarArquivos(const TCaminho& Diretorio, bool Sub, TListaCaminhos& Arquivos) {
  ListarArquivos(Diretorio, Sub, Arquivos, SistemaArquivosPadrao());
}

}  // namespace ordivax
