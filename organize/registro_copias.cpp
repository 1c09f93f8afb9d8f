/*
 * Keeps a hash table with open addressing whose slots hold entry indexes, not names. A lookup
 * hashes the identity, walks from its slot and compares against the identity rebuilt from the
 * run's record. An entry's key, kind and event must therefore be settled before it is registered
 * and stay unchanged after, or its name is no longer found.
 */
#include "organize/registro_copias.h"

#include <algorithm>

namespace ordivax {

std::optional<std::uint32_t> TRegistroCopias::Procurar(const TIdentidade& id) const {
  if (fSlots.empty()) {
    return std::nullopt;
  }
  const std::uint32_t iSlot = fSlots[Posicao(id, Hash(id))];
  if (iSlot == 0) {
    return std::nullopt;
  }
  return iSlot - 1;
}

// When the name is already taken, the first entry keeps it and iEntrada is dropped silently.
void TRegistroCopias::Registrar(const TIdentidade& id, std::uint32_t iEntrada) {
  ProcurarOuRegistrar(id, iEntrada);
}

std::optional<std::uint32_t> TRegistroCopias::ProcurarOuRegistrar(const TIdentidade& id,
                                                                  std::uint32_t iEntrada) {
  // Keeps at least half the slots empty, so Posicao's walk ends: 64 slots take 32 names, and the
  // 33rd (33 * 2 > 64) doubles them. It must precede Posicao, whose result a resize would make
  // stale.
  if ((fnUsados + 1) * 2 > fSlots.size()) {
    Crescer();
  }
  const std::uint64_t h = Hash(id);
  const std::size_t i = Posicao(id, h);
  if (fSlots[i] != 0) {
    return fSlots[i] - 1;
  }
  fSlots[i] = iEntrada + 1;
  fMarcas[i] = Marca(h);
  ++fnUsados;
  return std::nullopt;
}

// The first call seeds the list with iPrimeira itself as number 1.
std::vector<std::uint32_t>& TRegistroCopias::Variantes(std::uint32_t iPrimeira) {
  return fVariantes.try_emplace(iPrimeira, std::vector<std::uint32_t>{iPrimeira}).first->second;
}

std::uint64_t TRegistroCopias::Hash(const TIdentidade& id) {
  // The + 1 keeps an absent kind apart from a kind whose value is 0.
  const std::uint64_t iTipo = id.tipo ? static_cast<std::uint64_t>(*id.tipo) + 1 : 0;
  std::uint64_t h = (1469598103934665603ull ^ iTipo) + id.iEvento * 0x9E3779B97F4A7C15ull;
  for (auto c : id.sChave) {
    h = (h ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
  }
  // Multiplying carries bits only upwards; the shift brings high ones down to the low bits that
  // choose the slot.
  return h ^ (h >> 29);
}

// The slot of id: the one holding it, or the empty one where it belongs. A slot's mark spares
// reading back the names of most other slots on the way.
std::size_t TRegistroCopias::Posicao(const TIdentidade& id, std::uint64_t h) const {
  // Masking works as a modulo because the size is a power of two.
  const std::size_t nMascara = fSlots.size() - 1;
  const std::uint32_t iMarca = Marca(h);
  for (std::size_t i = h & nMascara;; i = (i + 1) & nMascara) {
    const std::uint32_t iSlot = fSlots[i];
    if (iSlot == 0 || (fMarcas[i] == iMarca && IdentidadeDe(iSlot - 1) == id)) {
      return i;
    }
  }
}

void TRegistroCopias::Crescer(std::size_t nEntradas) {
  // Doubling from 64 keeps a power of two: 100 entries need 200 slots and get 256.
  std::size_t nNovo = std::max<std::size_t>(64, fSlots.size() * 2);
  while (nNovo < nEntradas * 2) {
    nNovo *= 2;
  }
  std::vector<std::uint32_t> antigos(nNovo, 0);
  std::vector<std::uint32_t> marcasAntigas(nNovo, 0);
  // After the swaps the members are the new empty tables and antigos holds the old slots, so
  // Posicao below already searches the new ones.
  antigos.swap(fSlots);
  marcasAntigas.swap(fMarcas);
  for (std::uint32_t iSlot : antigos) {
    if (iSlot != 0) {
      const TIdentidade id = IdentidadeDe(iSlot - 1);
      const std::uint64_t h = Hash(id);
      const std::size_t i = Posicao(id, h);
      fSlots[i] = iSlot;
      fMarcas[i] = Marca(h);
    }
  }
}

}  // namespace ordivax
