// The index a run keeps beside the destination's tree: for each copy it made or found equal, the
// target's path (relative to the destination), the source's path (relative to the source
// folder), and the facts of both as the file system gave them then (size, modification and
// change times, device and file id). A re-run may take a pair as equal without reading either
// file when every fact still holds.
//
// The file is a header (a mark, the version, the source folder, its digest) followed by blocks,
// each written at once with the time it was written, its records and its digest: a run appends a
// block every few thousand copies, so that a run killed midway loses at most its last block. A
// block cut short at the end of the file is what such a run leaves: it and what follows are left
// out, and the next block is written in its place. Anything else that does not read whole (a
// header of another version or another source, a complete block whose digest fails) refuses the
// whole index, to be rebuilt.
//
// A pair is never taken as equal on a doubt: a file system that gives no change time, or any of
// the pair's times within the second its block was written or after it (the file may have
// changed again within that second unseen, or the clock was ahead), leaves the bytes to be
// compared.
//
// In memory each target takes one fixed-size entry: a digest of its path and a 128-bit digest
// of everything recorded of the pair, paths included. Pure; nothing here touches a disk or throws
// except on exhausted memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disco/sistema_arquivos.h"

namespace ordivax::indice {

inline constexpr std::uint32_t kVersaoIndice = 2;

struct TRegistroIndice {
  std::string sAlvo;    // relative to the destination, '/' between names, UTF-8
  std::string sOrigem;  // relative to the source folder, the same way
  TFatosArquivo origem;
  TFatosArquivo alvo;
};

// Whether a record may be written: both change times known and paths that fit a record.
bool Registravel(const TRegistroIndice& registro);

// The start of the second iTempo falls in (ns): a time is settled for a block written at iEscrito
// when it is earlier than InicioDoSegundo(iEscrito).
std::int64_t InicioDoSegundo(std::int64_t iTempo);

// The start of an index file for this source folder.
std::string CabecalhoIndice(std::string_view sOrigem);
// A block of these records (each Registravel), written at iEscrito (ns since the epoch).
std::string BlocoIndice(const std::vector<TRegistroIndice>& registros, std::int64_t iEscrito);

// The bytes of an index file, read in pieces.
class TFonteIndice {
 public:
  virtual ~TFonteIndice() = default;
  // Up to n bytes at iPosicao into s (fewer only at the end); false when the file cannot be read,
  // with the system's reason in sErro.
  virtual bool Ler(std::uint64_t iPosicao, std::size_t n, std::string& s, std::string& sErro) = 0;
};

// The index as a table: one entry per target, sorted, the newest record of a target winning.
class TTabelaIndice {
 public:
  // Whether the pair recorded for sAlvo is exactly sOrigem with these facts now, and was settled
  // when its block was written. Safe to call from several threads at once.
  bool Igual(std::string_view sAlvo, std::string_view sOrigem, const TFatosArquivo& origem,
             const TFatosArquivo& alvo) const;
  std::size_t Tamanho() const { return fEntradas.size(); }

  // Adds a record, from its bytes as a block holds them (while reading): its target's path
  // within them, and whether its times are settled for its block. Ordenar before any Igual.
  void AcrescentarBytes(std::string_view sRegistro, std::string_view sAlvo, bool bAssentado);
  void Ordenar();
  // Room for n records, before they are added.
  void Reservar(std::size_t n);

 private:
  struct TEntrada {
    std::uint64_t iAlvo;  // digest of the target's path
    std::uint64_t iResumoA;
    std::uint64_t iResumoB;  // both 0: recorded, but not to be trusted
  };
  std::vector<TEntrada> fEntradas;
};

struct TLeituraIndice {
  TTabelaIndice tabela;
  // The header was read and is of this version and this source: the blocks that read whole are
  // in the table, and new ones go at nFim.
  bool bLido = false;
  std::uint64_t nFim = 0;
  // Why the index was refused (bLido false), or why its end was left out (bLido true); empty
  // when every byte was read.
  std::string sMotivo;
};

// Reads an index file of nTamanho bytes, for the source folder sOrigem. iArquivo: the file's own
// last-modification time, as its file system gives it; no block is taken as written later.
TLeituraIndice LerIndice(TFonteIndice& fonte, std::uint64_t nTamanho, std::string_view sOrigem,
                         std::int64_t iArquivo);

}  // namespace ordivax::indice
