// Which targets a run has written, so that several files mapping to one name are all kept. A name
// is identified by the key and the kind of document; the table stores only the index of the
// listing entry that first took it and reads the name back from the run's record, so that a
// million names cost a few bytes each.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "organize/registro_organizacao.h"

namespace ordivax {

class TRegistroCopias {
 public:
  // The run's record outlives the registry. Its table is made at once for every listed entry:
  // growing it would read every name back.
  explicit TRegistroCopias(const TRegistroOrganizacao& registro) : fRegistro(registro) {
    Crescer(registro.decisoes.size());
  }

  struct TIdentidade {
    TTrechoCaminho sChave;
    std::optional<TTipoArquivo> tipo;
    std::uint32_t iEvento = 0;  // a CT-e's or an MDF-e's events end by their type
    bool operator==(const TIdentidade&) const = default;
  };

  // The identity of a recognised entry, from its key and the kind its decision holds.
  TIdentidade IdentidadeDe(std::size_t iEntrada) const {
    const TDecisao& d = fRegistro.decisoes[iEntrada];
    return {fRegistro.TrechoChave(iEntrada), d.tipo, d.iEvento};
  }

  // The entry that first took this name in the run, if any.
  std::optional<std::uint32_t> Procurar(const TIdentidade& id) const;
  void Registrar(const TIdentidade& id, std::uint32_t iEntrada);
  // The entry that first took this name; when none did, iEntrada takes it (and none is given).
  std::optional<std::uint32_t> ProcurarOuRegistrar(const TIdentidade& id, std::uint32_t iEntrada);

  // The entries that hold the name's targets in this run: [n - 1] holds number n (1: the plain
  // name). iPrimeira is the entry that first took the name.
  std::vector<std::uint32_t>& Variantes(std::uint32_t iPrimeira);

 private:
  static std::uint64_t Hash(const TIdentidade& id);
  static std::uint32_t Marca(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }
  std::size_t Posicao(const TIdentidade& id, std::uint64_t h) const;
  // Makes the table hold at least nEntradas names at half its size, or twice the one it has.
  void Crescer(std::size_t nEntradas = 0);

  const TRegistroOrganizacao& fRegistro;
  std::vector<std::uint32_t> fSlots;   // entry + 1; 0: empty
  std::vector<std::uint32_t> fMarcas;  // the high bits of each slot's hash
  std::size_t fnUsados = 0;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> fVariantes;
};

}  // namespace ordivax
