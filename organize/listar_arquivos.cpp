/*
 * Walks a folder tree through search objects opened by the file system, appending file paths to
 * one shared list. ListarArquivos opens the top folder and starts the descent path with its
 * identity. ListarPasta calls itself for subfolders, pushing each identity before the call and
 * popping it after, so the path holds just the folders now being searched.
 */
#include "organize/listar_arquivos.h"

#include <algorithm>
#include <vector>

namespace ordivax {

namespace {

bool EhPontoOuPontoPonto(TTrechoCaminho sNome) {
  // The emptiness test guards sNome[0]; ".a" fits the length but fails on its second character.
  return sNome.size() <= 2 && !sNome.empty() && sNome[0] == '.' &&
         (sNome.size() == 1 || sNome[1] == '.');
}

void ListarPasta(const TCaminho& sDiretorio, TBuscaPasta& busca, bool bSub,
                 TListaCaminhos& Arquivos, TSistemaArquivos& sistema,
                 std::vector<TIdPasta>& ancestrais, const std::optional<TIdPasta>& idDeFora) {
  TEntradaPasta entrada;
  TCaminho sSubpasta;
  while (busca.Proxima(entrada)) {
    if (!TemAtributo(static_cast<std::int32_t>(entrada.iAtributos), faDirectory)) {
      Arquivos.Acrescentar(sDiretorio, entrada.sNome);
      continue;
    }
    if (!bSub || EhPontoOuPontoPonto(entrada.sNome)) {
      continue;
    }
    sSubpasta.assign(sDiretorio).push_back(kSeparador);
    sSubpasta.append(entrada.sNome);
    std::unique_ptr<TBuscaPasta> subBusca = sistema.AbrirBusca(sSubpasta);
    if (!subBusca) {
      continue;
    }
    const TIdPasta id = subBusca->Id();
    // Only the current path is compared, so a folder reached through two sibling links is listed
    // twice. An empty idDeFora equals no identity.
    if (std::find(ancestrais.begin(), ancestrais.end(), id) != ancestrais.end() || id == idDeFora) {
      continue;  // a link back to a folder we are already inside, or the folder left out
    }
    ancestrais.push_back(id);
    ListarPasta(sSubpasta, *subBusca, bSub, Arquivos, sistema, ancestrais, idDeFora);
    ancestrais.pop_back();
  }
}

}  // namespace

void ListarArquivos(const TCaminho& Diretorio, bool Sub, TListaCaminhos& Arquivos,
                    TSistemaArquivos& sistema, const std::optional<TIdPasta>& idDeFora) {
  std::unique_ptr<TBuscaPasta> busca = sistema.AbrirBusca(Diretorio);
  if (!busca || busca->Id() == idDeFora) {
    return;
  }
  std::vector<TIdPasta> ancestrais{busca->Id()};
  ListarPasta(Diretorio, *busca, Sub, Arquivos, sistema, ancestrais, idDeFora);
}

}  // namespace ordivax
