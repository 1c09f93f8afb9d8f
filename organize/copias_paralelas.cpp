/*
 * Moves copy tasks from the caller to worker threads and their results back, with one mutex
 * guarding both queues and the counters. Enfileirar gathers tasks in fPendentes, Despachar moves
 * them into fFila, Trabalhar takes them in batches through Executar, and results wait in fProntos
 * until Colher, Esperar or EsperarAlgum takes them. Results come in order of completion, so
 * iEntrada tells which task each belongs to. fPendentes is used without the lock, so queueing and
 * waiting belong to a single caller's thread.
 */
#include "organize/copias_paralelas.h"

#include <algorithm>
#include <exception>

#include "organize/processadores.h"
#include "validation/memoria_da_thread.h"

namespace ordivax {

TCopiasParalelas::TCopiasParalelas(TFontesEntradas& fontes, unsigned nSimultaneas, bool bSimular,
                                   const TIndiceExecucao* indice)
    : fFontes(fontes), fbSimular(bSimular), fIndice(indice) {
  // One processor gives 2 workers, sixteen give 4.
  if (nSimultaneas == 0) {
    nSimultaneas = std::clamp(ProcessadoresDisponiveis(), 2u, 4u);
  }
  // Set before the threads start, since they read it. Four workers give a limit of 1024 tasks.
  fnLimiteFila = 256 * std::size_t{nSimultaneas};
  if (nSimultaneas > 1) {
    for (unsigned i = 0; i < nSimultaneas; ++i) {
      fTrabalhadores.emplace_back([this] {
        Trabalhar();
        LiberarMemoriaDaThread();
      });
    }
  }
}

// Drains before stopping: gathered tasks are handed over and finished first. Results not collected
// by then are dropped.
TCopiasParalelas::~TCopiasParalelas() {
  Despachar();
  {
    std::unique_lock trava(fMutex);
    ++fnEsperandoFim;
    fTudoPronto.wait(trava, [this] { return fFila.empty() && fnEmAndamento == 0; });
    --fnEsperandoFim;
    fbParar = true;
  }
  fTemTarefa.notify_all();
  for (std::thread& t : fTrabalhadores) {
    t.join();
  }
}

// A file whose change time is unknown counts as having no facts, so the index is not asked about
// it.
bool TCopiasParalelas::FatosDe(const TCaminho& sCaminho, TFatosArquivo& fatos) {
  bool bAusente = false;
  return fFontes.Sistema().Fatos(sCaminho, fatos, bAusente).bOk && fatos.bMudancaConhecida;
}

// Runs without the lock, on a worker or inside Enfileirar. The target's path is moved into the
// result, so the task is spent afterwards. Exceptions derived from std::exception become Falhou
// for this task alone.
TCopiasParalelas::TResultado TCopiasParalelas::Executar(TTarefa& tarefa) {
  const auto falhou = [&](std::string sMotivo) {
    return TResultado{tarefa.iEntrada, TSituacao::Falhou, std::move(sMotivo),
                      std::move(tarefa.sDestino), std::nullopt};
  };
  try {
    // The source's facts before its bytes are compared (or as they were when its bytes were
    // kept): should it change meanwhile, its change time will no longer match. A copy gives its
    // own, taken on the files it holds open.
    const std::optional<TTrechoCaminho> sArquivo =
        fIndice != nullptr && fIndice->Ativo() ? fFontes.Arquivo(tarefa.iEntrada) : std::nullopt;
    // A preview may use the index to skip a comparison, but gives nothing to record.
    const bool bRegistrar = sArquivo.has_value() && !fbSimular;
    TFatosArquivo origem;
    TFatosArquivo alvo;
    bool bOrigem = false;
    bool bAlvo = false;
    if (sArquivo && !tarefa.bAlvoAusente) {
      if (tarefa.guardado && tarefa.guardado->Atributos().fatos.bMudancaConhecida) {
        origem = tarefa.guardado->Atributos().fatos;
        bOrigem = true;
      } else {
        bOrigem = FatosDe(TCaminho(*sArquivo), origem);
      }
      if (bOrigem) {
        bAlvo = FatosDe(tarefa.sDestino, alvo);
        if (bAlvo && fIndice->Igual(*sArquivo, tarefa.sDestino, origem, alvo)) {
          return {tarefa.iEntrada,
                  TSituacao::IgualAoExistente,
                  {},
                  std::move(tarefa.sDestino),
                  std::nullopt};
        }
      }
    }
    // What is recorded: a target that mirrors its source (its size and modification time), as a
    // copy leaves it; anything else (a writer of its own between) is left to the next comparison.
    const auto resultado = [&](TSituacao situacao) {
      TResultado r{tarefa.iEntrada, situacao, {}, std::move(tarefa.sDestino), std::nullopt};
      if (bRegistrar && bOrigem && bAlvo && origem.bMudancaConhecida && alvo.bMudancaConhecida &&
          alvo.nTamanho == origem.nTamanho && alvo.iModificacao == origem.iModificacao) {
        r.par = TResultado::TPar{origem, alvo};
      }
      return r;
    };
    // Ausente to begin with, so a target known to be absent goes straight to the copy.
    TComparacao comparacao = TComparacao::Ausente;
    TStatus status = tarefa.bAlvoAusente
                         ? TStatus::Ok()
                         : fFontes.CompararComDestino(tarefa.iEntrada, tarefa.sDestino, comparacao);
    if (!status.bOk) {
      return falhou(std::move(status.sErro));
    }
    if (fIndice != nullptr && comparacao != TComparacao::Ausente) {
      fIndice->ContarLido();
    }
    switch (comparacao) {
      case TComparacao::Igual:
        return resultado(TSituacao::IgualAoExistente);
      case TComparacao::SoDataDiferente:
        status = fbSimular ? TStatus::Ok() : fFontes.CopiarData(tarefa.iEntrada, tarefa.sDestino);
        if (!status.bOk) {
          return falhou(std::move(status.sErro));
        }
        // The target's facts are taken again because setting the date changed them; with the old
        // ones the times would differ and no pair would be recorded.
        bAlvo = bRegistrar && bOrigem && FatosDe(tarefa.sDestino, alvo);
        return resultado(TSituacao::IgualAoExistente);
      case TComparacao::Ausente:
      case TComparacao::Diferente:
        break;
    }
    if (fbSimular) {
      return resultado(TSituacao::Copiado);
    }
    TFatosCopia fatos;
    status = fFontes.Copiar(tarefa.iEntrada, tarefa.sDestino, tarefa.guardado.get(),
                            bRegistrar ? &fatos : nullptr);
    if (!status.bOk) {
      return falhou(std::move(status.sErro));
    }
    // The facts taken during the copy replace the earlier ones, which described the target before
    // it was overwritten.
    bOrigem = fatos.bConhecidos;
    bAlvo = fatos.bConhecidos;
    origem = fatos.origem;
    alvo = fatos.destino;
    return resultado(TSituacao::Copiado);
  } catch (const std::exception& e) {
    return falhou(e.what());
  }
}

void TCopiasParalelas::Enfileirar(std::uint32_t iEntrada, TCaminho sDestino, bool bAlvoAusente,
                                  std::unique_ptr<TConteudoGuardado> guardado) {
  TTarefa tarefa{iEntrada, std::move(sDestino), bAlvoAusente, std::move(guardado)};
  // A preview of a copy with nothing there to compare touches no disk: settled here, not worth a
  // worker's wake-up.
  if (fTrabalhadores.empty() || (fbSimular && bAlvoAusente)) {
    // Executed before the lock is taken, so that disk work does not hold up the workers.
    TResultado resultado = Executar(tarefa);
    std::lock_guard trava(fMutex);
    fProntos.push_back(std::move(resultado));
    return;
  }
  // Tasks are small (a re-run only compares): they are handed over in groups, so that the lock
  // and the wake-ups are paid once per group.
  constexpr std::size_t kGrupo = 512;
  fPendentes.push_back(std::move(tarefa));
  if (fPendentes.size() >= kGrupo) {
    Despachar();
  }
}

// Waits at the limit until the queue is below half: with a limit of 1024, it resumes at 511 tasks.
// The limit is checked before a whole group goes in, so 1023 queued tasks can become 1535.
void TCopiasParalelas::Despachar() {
  if (fPendentes.empty()) {
    return;
  }
  bool bAcordar = false;
  {
    std::unique_lock trava(fMutex);
    if (fFila.size() >= fnLimiteFila) {
      ++fnEsperandoEspaco;
      fTemEspaco.wait(trava, [this] { return fFila.size() < fnLimiteFila / 2; });
      --fnEsperandoEspaco;
    }
    for (TTarefa& t : fPendentes) {
      fFila.push_back(std::move(t));
    }
    // Read under the lock: a worker not counted as idle looks at the queue again before it sleeps.
    bAcordar = fnOciosos > 0;  // busy workers find the new tasks by themselves
  }
  fPendentes.clear();
  if (bAcordar) {
    fTemTarefa.notify_all();
  }
}

// Does not hand over gathered tasks: those in a group still short of 512 stay unstarted until
// Esperar, EsperarAlgum or the destructor.
std::vector<TCopiasParalelas::TResultado> TCopiasParalelas::Colher() {
  std::vector<TResultado> resultados;
  std::lock_guard trava(fMutex);
  resultados.swap(fProntos);
  return resultados;
}

std::vector<TCopiasParalelas::TResultado> TCopiasParalelas::Esperar() {
  Despachar();
  std::vector<TResultado> resultados;
  std::unique_lock trava(fMutex);
  ++fnEsperandoFim;
  // Both conditions are needed, as a batch leaves the queue before it is executed.
  fTudoPronto.wait(trava, [this] { return fFila.empty() && fnEmAndamento == 0; });
  --fnEsperandoFim;
  resultados.swap(fProntos);
  return resultados;
}

// An empty answer means that nothing is left; without the second condition the wait would then not
// end.
std::vector<TCopiasParalelas::TResultado> TCopiasParalelas::EsperarAlgum() {
  Despachar();
  std::vector<TResultado> resultados;
  std::unique_lock trava(fMutex);
  ++fnEsperandoPronto;
  fTemPronto.wait(trava,
                  [this] { return !fProntos.empty() || (fFila.empty() && fnEmAndamento == 0); });
  --fnEsperandoPronto;
  resultados.swap(fProntos);
  return resultados;
}

// Holds the lock except while executing a batch or notifying that there is room. After a stop it
// still empties the queue before leaving.
void TCopiasParalelas::Trabalhar() {
  constexpr std::size_t kLote = 32;
  std::vector<TTarefa> lote;
  std::vector<TResultado> resultados;
  std::unique_lock trava(fMutex);
  for (;;) {
    if (fFila.empty() && !fbParar) {
      ++fnOciosos;
      fTemTarefa.wait(trava, [this] { return fbParar || !fFila.empty(); });
      --fnOciosos;
    }
    if (fFila.empty()) {
      return;  // asked to stop and nothing left
    }
    // A few tasks at a time, so that the lock is taken once for several of them.
    const std::size_t nTomar = std::min(kLote, (fFila.size() + 1) / 2);
    // Half the queue rounded up, at most 32: 1 task gives 1, 5 give 3, 100 give 32. Near the end
    // this leaves some for the other workers.
    for (std::size_t i = 0; i < nTomar; ++i) {
      lote.push_back(std::move(fFila.front()));
      fFila.pop_front();
    }
    // Counted under the same lock that emptied the queue, so that Esperar cannot take tasks in
    // hand for finished ones.
    fnEmAndamento += lote.size();
    const bool bLiberarEspaco = fnEsperandoEspaco > 0 && fFila.size() < fnLimiteFila / 2;
    trava.unlock();
    if (bLiberarEspaco) {
      fTemEspaco.notify_one();
    }
    for (TTarefa& tarefa : lote) {
      resultados.push_back(Executar(tarefa));
    }
    trava.lock();
    for (TResultado& r : resultados) {
      fProntos.push_back(std::move(r));
    }
    // Lowered only once the results are in fProntos, under the same lock: whoever sees zero finds
    // them all there.
    fnEmAndamento -= lote.size();
    lote.clear();
    resultados.clear();
    if (fnEmAndamento == 0 && fFila.empty() && fnEsperandoFim > 0) {
      fTudoPronto.notify_all();
    }
    // Wakes after each batch, not after each copy.
    if (fnEsperandoPronto > 0) {
      fTemPronto.notify_all();
    }
  }
}

}  // namespace ordivax
