// An append-only list of paths held compactly: the characters of all paths in large blocks and
// a small index per path, so that a listing of a million files costs little more than the
// length of its paths and never copies what it already holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "disco/caminho.h"

namespace ordivax {

class TListaCaminhos {
 public:
  // Appends sPasta, the separator and sNome as one path.
  void Acrescentar(TTrechoCaminho sPasta, TTrechoCaminho sNome);
  void Acrescentar(TTrechoCaminho sCaminho) { Acrescentar(sCaminho, {}); }

  std::size_t Count() const { return fnCount; }
  TTrechoCaminho operator[](std::size_t i) const;

 private:
  struct TEntrada {
    std::uint32_t iBloco;
    std::uint32_t iInicio;
    std::uint32_t nTamanho;
  };
  static constexpr std::size_t kCaracteresPorBloco = std::size_t{1} << 20;
  static constexpr std::size_t kEntradasPorLote = std::size_t{1} << 16;

  TCaractereCaminho* Reservar(std::size_t nTamanho, TEntrada& entrada);

  std::vector<std::unique_ptr<TCaractereCaminho[]>> fBlocos;
  std::size_t fnUsadoNoBloco = kCaracteresPorBloco;
  std::size_t fnCapacidadeBloco = 0;
  std::vector<std::unique_ptr<TEntrada[]>> fLotes;
  std::size_t fnCount = 0;
};

}  // namespace ordivax
