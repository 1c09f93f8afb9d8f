/*
 * Stores each path's characters in a block and its block, start and length in an index batch, from
 * which operator[] rebuilds the view. Growth adds blocks and batches without moving the existing
 * ones, so views already given out stay valid while the list lives.
 */
#include "organize/lista_caminhos.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "organize/textos.h"

namespace ordivax {

TCaractereCaminho* TListaCaminhos::Reservar(std::size_t nTamanho, TEntrada& entrada) {
  if (nTamanho > UINT32_MAX || fBlocos.size() >= UINT32_MAX) {
    throw std::length_error(std::string(textos_organizacao::kCaminhoLongoDemais));
  }
  // The initial values, 1048576 used of a capacity of 0, make the first call allocate even for an
  // empty path. A path is never split, so the old block's tail stays unused.
  if (fnUsadoNoBloco + nTamanho > fnCapacidadeBloco) {
    // A path longer than a block gets a block of its own size.
    fnCapacidadeBloco = std::max(kCaracteresPorBloco, nTamanho);
    fBlocos.push_back(std::make_unique_for_overwrite<TCaractereCaminho[]>(fnCapacidadeBloco));
    fnUsadoNoBloco = 0;
  }
  entrada.iBloco = static_cast<std::uint32_t>(fBlocos.size() - 1);
  entrada.iInicio = static_cast<std::uint32_t>(fnUsadoNoBloco);
  entrada.nTamanho = static_cast<std::uint32_t>(nTamanho);
  TCaractereCaminho* p = fBlocos.back().get() + fnUsadoNoBloco;
  fnUsadoNoBloco += nTamanho;
  return p;
}

void TListaCaminhos::Acrescentar(TTrechoCaminho sPasta, TTrechoCaminho sNome) {
  const bool bJuntar = !sNome.empty();
  const std::size_t nTamanho = sPasta.size() + (bJuntar ? 1 + sNome.size() : 0);
  // Entry 65536 opens batch 1. The second test avoids adding a batch twice when Reservar threw
  // after an earlier push, since fnCount rises only at the end.
  if (fnCount % kEntradasPorLote == 0 && fnCount / kEntradasPorLote == fLotes.size()) {
    fLotes.push_back(std::make_unique_for_overwrite<TEntrada[]>(kEntradasPorLote));
  }
  TEntrada entrada{};
  TCaractereCaminho* p = Reservar(nTamanho, entrada);
  p = std::copy(sPasta.begin(), sPasta.end(), p);
  if (bJuntar) {
    *p++ = kSeparador;
    std::copy(sNome.begin(), sNome.end(), p);
  }
  fLotes[fnCount / kEntradasPorLote][fnCount % kEntradasPorLote] = entrada;
  ++fnCount;
}

TTrechoCaminho TListaCaminhos::operator[](std::size_t i) const {
  const TEntrada& e = fLotes[i / kEntradasPorLote][i % kEntradasPorLote];
  return {fBlocos[e.iBloco].get() + e.iInicio, e.nTamanho};
}

}  // namespace ordivax
