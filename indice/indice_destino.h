// The index a run keeps beside the destination's tree: for each copy it made or found equal, the
// target's path (relative to the destination), and the facts of the source and of the target
// as the file system gave them then (size, modification and change times, device and file id).
// A re-run may take a pair as equal without reading either file when every fact still holds.
//
// The index is a cache, never the truth: its bytes carry a version, the source folder they are
// of and a checksum, and what does not read whole (truncated, edited, of another version or
// another source) is refused with the reason, to be rebuilt. A pair is never taken as equal on a
// doubt: a file system that gives no change time, a time within the second the index was
// written (the file may change again within it unseen) or after it (a clock ahead) leaves the
// bytes to be compared. Pure; nothing here touches a disk or throws except on exhausted memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ordivax::indice {

inline constexpr std::uint32_t kVersaoIndice = 1;

// What the file system says of a file; times in nanoseconds since the Unix epoch.
struct TFatosArquivo {
  std::uint64_t nTamanho = 0;
  std::int64_t iModificacao = 0;
  std::int64_t iMudanca = 0;       // ctime; on Windows FileBasicInfo's ChangeTime
  bool bMudancaConhecida = false;  // some network shares give none
  std::uint64_t iDispositivo = 0;
  std::uint64_t iArquivo = 0;  // the inode; on Windows the file index
  bool operator==(const TFatosArquivo&) const = default;
};

struct TRegistroIndice {
  std::string sAlvo;    // relative to the destination, '/' between names, UTF-8
  std::string sOrigem;  // the source's path as the run listed it, UTF-8
  TFatosArquivo origem;
  TFatosArquivo alvo;
};

struct TIndiceDestino {
  std::string sOrigem;                     // the source folder the run filed, as it named it
  std::int64_t iEscrito = 0;               // when the index was written, ns
  std::vector<TRegistroIndice> registros;  // sorted by sAlvo, each once

  // The record of a target; null when none.
  const TRegistroIndice* Procurar(std::string_view sAlvo) const;
  // Sorts the records by target, the last of a target kept.
  void Ordenar();
};

// The index as bytes: the records sorted first.
std::string EscreverIndice(TIndiceDestino indice);

struct TLeituraIndice {
  std::optional<TIndiceDestino> indice;
  std::string sMotivo;  // why it was refused; empty when read
};

// The index of these bytes when they read whole, are of this version and of sOrigem.
TLeituraIndice LerIndice(std::string_view sBytes, std::string_view sOrigem);

// Whether the pair recorded may be taken as equal without reading either file: every fact of
// the source and of the target as recorded, change times known, and none of their times within
// the second the index was written or after it.
bool IgualPeloIndice(const TRegistroIndice& registro, const TFatosArquivo& origemAgora,
                     const TFatosArquivo& alvoAgora, std::int64_t iEscrito);

}  // namespace ordivax::indice
