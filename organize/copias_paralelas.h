// Carries out the run's copies on a few worker threads, so that the disk stays busy while the run
// goes on with its next entries. A task compares its source with the target first: a target that
// already holds the source's bytes is left alone (or only given the source's modification time),
// anything else is copied over it; in a preview nothing is written. With the destination's index,
// a pair that stands as recorded is left alone without reading either file, and each pair copied
// or compared equal comes back with what the file system says of both, to be recorded. Only
// this happens on the
// workers: results come back to the caller's thread through Colher and Esperar, and nothing else
// of the run is touched there. With one task at a time there are no workers and each task runs
// inside Enfileirar.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "organize/conteudo_guardado.h"
#include "organize/fontes_entradas.h"
#include "organize/indice_execucao.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

class TCopiasParalelas {
 public:
  struct TResultado {
    std::uint32_t iEntrada;
    TSituacao situacao;   // Copiado, IgualAoExistente or Falhou
    std::string sMotivo;  // the system's reason of a failure
    // The target, given back to be freed where it was made (memory freed on another thread
    // costs the allocator a lock).
    TCaminho sAlvo;
    // For the index: the facts of both as the copy or the comparison left them; none when there
    // is nothing to record.
    struct TPar {
      TFatosArquivo origem;
      TFatosArquivo alvo;
    };
    std::optional<TPar> par;
  };

  // nSimultaneas: how many tasks may run at once (0 chooses by the number of processors). The
  // entries are read through fontes, and indice (none: no index) is asked; both outlive this
  // object.
  TCopiasParalelas(TFontesEntradas& fontes, unsigned nSimultaneas, bool bSimular,
                   const TIndiceExecucao* indice = nullptr);
  // Waits for every queued copy, then stops the workers.
  ~TCopiasParalelas();
  TCopiasParalelas(const TCopiasParalelas&) = delete;
  TCopiasParalelas& operator=(const TCopiasParalelas&) = delete;

  // Queues the copy of entry iEntrada over sDestino; waits while the queue is full. Tasks reach
  // the workers a few at a time. bAlvoAusente: the target's folder did not exist when the run
  // looked at it, so there is nothing there to compare with. guardado: the entry's bytes, when
  // they were kept from its recognition; the copy writes them instead of reading it again.
  void Enfileirar(std::uint32_t iEntrada, TCaminho sDestino, bool bAlvoAusente = false,
                  std::unique_ptr<TConteudoGuardado> guardado = nullptr);
  // The results of the copies finished so far.
  std::vector<TResultado> Colher();
  // Waits until every queued copy has finished and returns the results not yet collected.
  std::vector<TResultado> Esperar();
  // Waits until some copy has finished (or none is left) and returns the results not yet
  // collected.
  std::vector<TResultado> EsperarAlgum();

 private:
  struct TTarefa {
    std::uint32_t iEntrada;
    TCaminho sDestino;
    bool bAlvoAusente;
    std::unique_ptr<TConteudoGuardado> guardado;
  };
  void Trabalhar();
  // Hands the tasks gathered by the caller to the workers.
  void Despachar();
  TResultado Executar(TTarefa& tarefa);
  // The facts of a file when the system gives them whole, change time included.
  bool FatosDe(const TCaminho& sCaminho, TFatosArquivo& fatos);

  TFontesEntradas& fFontes;
  bool fbSimular;
  const TIndiceExecucao* fIndice;
  std::mutex fMutex;
  std::condition_variable fTemTarefa;
  std::condition_variable fTemEspaco;
  std::condition_variable fTudoPronto;
  std::condition_variable fTemPronto;
  std::deque<TTarefa> fFila;
  std::vector<TTarefa> fPendentes;  // gathered by the caller, not yet handed over
  std::vector<TResultado> fProntos;
  std::size_t fnEmAndamento = 0;
  std::size_t fnLimiteFila = 0;
  std::size_t fnOciosos = 0;          // workers waiting for a task
  std::size_t fnEsperandoEspaco = 0;  // callers waiting for room in the queue
  std::size_t fnEsperandoFim = 0;     // callers waiting for every task to finish
  std::size_t fnEsperandoPronto = 0;  // callers waiting for any task to finish
  bool fbParar = false;
  std::vector<std::thread> fTrabalhadores;
};

}  // namespace ordivax
