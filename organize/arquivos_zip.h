// The .zip archives of a run: those listed on disk and those found inside them, each with its
// member table, and readers of their bytes when a member must be read. Files on disk are kept
// open a few at a time and archives inside archives are held in memory a few at a time (at most
// a chain of them), so that a folder of thousands of archives costs neither thousands of open
// files nor their bytes; what is let go is opened or inflated again when needed.
//
// Archives are added while the listing is made, on one thread; readers may then be asked for
// from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"
#include "zip/leitor_zip.h"

namespace ordivax {

// How deep archives inside archives are opened, and how large each may be: both bound the
// memory a run holds for them.
inline constexpr int kNiveisZipInternos = 3;
inline constexpr std::uint64_t kMaximoZipInterno = std::uint64_t{64} << 20;

class TArquivosZip {
 public:
  explicit TArquivosZip(TSistemaArquivos& sistema) : fSistema(sistema) {}

  // An archive on disk; its index. Its members are read by the caller into Membros().
  std::uint32_t AcrescentarArquivo(TCaminho sCaminho);
  // An archive that is member iMembro of archive iPai, whose bytes were just inflated.
  std::uint32_t AcrescentarInterno(std::uint32_t iPai, std::uint32_t iMembro,
                                   std::shared_ptr<const std::string> bytes);
  std::vector<zip::TMembroZip>& Membros(std::uint32_t iArquivo) {
    return fArquivos[iArquivo].membros;
  }
  const zip::TMembroZip& Membro(std::uint32_t iArquivo, std::uint32_t iMembro) const {
    return fArquivos[iArquivo].membros[iMembro];
  }

  // Lets go of the archives kept open or in memory: they are opened again when next needed. A run
  // calls it at its end, so that the archives it kept for a later reading (the notes workbook)
  // are not held open (on Windows, locked) meanwhile.
  void LiberarAbertos();

  // A reader of archive iArquivo's bytes; null, with the reason, when it cannot be had.
  std::shared_ptr<zip::TLeitorAleatorio> Abrir(std::uint32_t iArquivo, std::string& sMotivo);
  // The bytes of an archive that is a member of another, inflated into memory, or the reason.
  zip::TMotivo LerInterno(zip::TLeitorAleatorio& pai, const zip::TMembroZip& membro,
                          std::shared_ptr<const std::string>& bytes);

 private:
  struct TArquivo {
    TCaminho sCaminho;  // on disk; empty for an archive inside another
    std::uint32_t iPai = 0;
    std::uint32_t iMembro = 0;
    std::vector<zip::TMembroZip> membros;
  };
  struct TAberto {
    std::uint32_t iArquivo;
    std::shared_ptr<zip::TLeitorAleatorio> leitor;
  };
  static constexpr std::size_t kAbertosEmDisco = 8;

  std::shared_ptr<zip::TLeitorAleatorio> Procurar(std::uint32_t iArquivo);
  void Guardar(std::uint32_t iArquivo, std::shared_ptr<zip::TLeitorAleatorio> leitor);

  TSistemaArquivos& fSistema;
  std::deque<TArquivo> fArquivos;  // a deque: a member table stays put while others are added
  std::mutex fMutex;
  std::list<TAberto> fAbertos;  // the most recently used first, of both kinds
};

}  // namespace ordivax
