// The destination's index as one run uses it: read when the run starts (a file that is missing,
// unreadable or refused is set aside and a new one begun, with one line for the summary), asked
// by the copy workers whether a pair still stands as recorded, and given, on the run's own
// thread, each pair copied or found equal, appended a block at a time while the run goes on and
// at its end, once its times are settled (a second old). A preview reads it and writes nothing. The
// index lives in kPastaIndice below the destination, which is no document: nothing lists it.
//
// Only files are recorded; members of a .zip are compared as ever.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disco/sistema_arquivos.h"
#include "indice/indice_destino.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

// The folder of the index below the destination, and the index's name in it.
inline constexpr TCaractereCaminho kPastaIndice[] = {'.', 'o', 'r', 'd', 'i', 'v', 'a', 'x', 0};
inline constexpr TCaractereCaminho kArquivoIndice[] = {'i', 'n', 'd', 'i', 'c', 'e', 0};

// The index's folder, and the index's path, for a destination.
TCaminho PastaDoIndice(const TCaminho& sDestino);
TCaminho CaminhoDoIndice(const TCaminho& sDestino);

class TIndiceExecucao {
 public:
  // sistema, which writes only below the destination, and the run's record, whose entries and
  // targets are recorded, outlive this object.
  TIndiceExecucao(TSistemaArquivos& sistema, const TRegistroOrganizacao& registro,
                  const TCaminho& sOrigem, const TCaminho& sDestino, bool bSimular);

  // Reads the index, or begins a new one.
  void Abrir();
  // Whether what the workers see of a pair is wanted: to ask Igual, or to record it.
  bool Ativo() const { return fbLido || fbGravar; }
  // Whether the target sAlvo, copied from the listed file sOrigem, is as recorded, both with
  // these facts now. Any thread.
  bool Igual(TTrechoCaminho sOrigem, const TCaminho& sAlvo, const TFatosArquivo& origem,
             const TFatosArquivo& alvo) const;
  // A target that was there was read to be compared. Any thread.
  void ContarLido() const { fnLidos.fetch_add(1, std::memory_order_relaxed); }
  // Entry iEntrada and its target (as the record names it) stand as the run left them, with
  // these facts; the run's thread only. Held as the entry and its facts until written.
  void Registrar(std::uint32_t iEntrada, const TFatosArquivo& origem, const TFatosArquivo& alvo);
  // Writes what is still to be written.
  void Concluir();
  // For the summary: why the index was set aside or not written; empty when all went well. A
  // missing index is worth a line only where the run found copies already there, which it had
  // to read: a destination organized before, whose index was lost.
  std::string Linha() const;

 private:
  // The path below its folder, UTF-8, '/' between names (in sBuffer where it must be converted);
  // false when it is not below it.
  static bool Relativo(TTrechoCaminho sPasta, TTrechoCaminho sCaminho, std::string& sBuffer,
                       std::string_view& sRelativo);
  // Appends the pending records whose times are settled now.
  void Gravar();
  void NaoGravado(const std::string& sErro);
  // Writes a new index's header (over one refused); false when it could not.
  bool Criar();

  struct TPendente {
    std::uint32_t iEntrada;
    TFatosArquivo origem;
    TFatosArquivo alvo;
  };

  TSistemaArquivos& fSistema;
  const TRegistroOrganizacao& fRegistro;
  const TCaminho& fsOrigem;
  const TCaminho& fsDestino;
  TCaminho fsArquivo;
  std::string fsOrigemIndice;  // the source folder as the index names it
  bool fbSimular;
  bool fbAusente = false;
  bool fbLido = false;    // a table to ask
  bool fbGravar = false;  // blocks to append at fnFim
  bool fbCriar = false;   // the header first
  bool fbRegistrou = false;
  std::uint64_t fnFim = 0;
  std::size_t fnProximoBloco = 4096;  // pending records that make a block
  indice::TTabelaIndice fTabela;
  std::vector<TPendente> fPendentes;
  std::string fsLinha;
  mutable std::atomic<std::size_t> fnLidos{0};
};

}  // namespace ordivax
