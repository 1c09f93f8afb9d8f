// Runs whole-file copies on a few worker threads, so that the disk stays busy while the run goes
// on with its next entries. Only copies happen on the workers: results come back to the
// caller's thread through Colher and Esperar, and nothing else of the run is touched there.
// With one copy at a time there are no workers and each copy runs inside Enfileirar.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "organize/sistema_arquivos.h"

namespace ordivax {

class TCopiasParalelas {
 public:
  struct TResultado {
    std::uint32_t iEntrada;
    TStatus status;
  };

  // nSimultaneas: how many copies may run at once (0 chooses by the number of processors).
  TCopiasParalelas(TSistemaArquivos& sistema, unsigned nSimultaneas);
  // Waits for every queued copy, then stops the workers.
  ~TCopiasParalelas();
  TCopiasParalelas(const TCopiasParalelas&) = delete;
  TCopiasParalelas& operator=(const TCopiasParalelas&) = delete;

  // Queues a copy; waits while the queue is full.
  void Enfileirar(std::uint32_t iEntrada, TCaminho sOrigem, TCaminho sDestino);
  // The results of the copies finished so far.
  std::vector<TResultado> Colher();
  // Waits until every queued copy has finished and returns the results not yet collected.
  std::vector<TResultado> Esperar();

 private:
  struct TTarefa {
    std::uint32_t iEntrada;
    TCaminho sOrigem;
    TCaminho sDestino;
  };
  void Trabalhar();
  TResultado Copiar(const TTarefa& tarefa);

  TSistemaArquivos& fSistema;
  std::mutex fMutex;
  std::condition_variable fTemTarefa;
  std::condition_variable fTemEspaco;
  std::condition_variable fTudoPronto;
  std::deque<TTarefa> fFila;
  std::vector<TResultado> fProntos;
  std::size_t fnEmAndamento = 0;
  std::size_t fnLimiteFila = 0;
  bool fbParar = false;
  std::vector<std::thread> fTrabalhadores;
};

}  // namespace ordivax
