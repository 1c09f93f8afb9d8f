/*
 * Hands out file numbers to worker threads and passes each result back through a ring of slots
 * whose atomic state combines the file number with free, in progress or ready. A worker claims a
 * number in Trabalhar, waits in EsperarVaga for its slot, runs Reconhecer and marks the slot
 * ready; Obter collects it, or claims the file itself if nobody has started it. Obter must be
 * called with k = 0, 1, 2... because each call frees the slot for the file fnVagas later and moves
 * the window on. Only threads that must sleep use the mutex; the rest is done on atomics.
 */
#include "organize/conteudo_paralelo.h"

#include <algorithm>
#include <exception>

#include "assinatura/estrutura_assinatura.h"
#include "conteudo/textos.h"
#include "notas/preparar_xml.h"
#include "organize/processadores.h"
#include "validation/chave_acesso.h"
#include "validation/chave_nfse.h"
#include "validation/conversao.h"
#include "validation/documento_fiscal.h"
#include "validation/memoria_da_thread.h"
#include "validation/util_texto.h"

namespace ordivax {

// There are never more slots than files, and at least one so that k % fnVagas is defined: 3 files
// give 3 slots, none gives 1. The threads start in the body, after every member they use has been
// built.
TConteudoParalelo::TConteudoParalelo(TFontesEntradas& fontes, std::vector<TCandidato> entradas,
                                     unsigned nSimultaneas, const TLeituras& leituras)
    : fFontes(fontes),
      fLeituras(leituras),
      fEntradas(std::move(entradas)),
      fnVagas(std::max<std::size_t>(1, std::min(kJanela, fEntradas.size()))),
      fEstados(std::make_unique<std::atomic<std::uint64_t>[]>(fnVagas)),
      fResultados(fnVagas) {
  // Slot k starts out free for file k, the first it serves.
  for (std::size_t k = 0; k < fnVagas; ++k) {
    fEstados[k].store(Estado(k, kLivre), std::memory_order_relaxed);
  }
  unsigned n = nSimultaneas != 0 ? nSimultaneas : ProcessadoresDisponiveis();
  // Without workers, every Obter finds its slot free and recognises the file on the caller's
  // thread.
  if (n <= 1 || fEntradas.size() < 2) {
    return;
  }
  n = static_cast<unsigned>(std::min<std::size_t>(n, fEntradas.size()));
  fTrabalhadores.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    fTrabalhadores.emplace_back([this] {
      Trabalhar();
      LiberarMemoriaDaThread();
    });
  }
}

TConteudoParalelo::~TConteudoParalelo() {
  {
    // Set under the mutex, so that a worker between its last look and its wait cannot miss the
    // stop.
    std::lock_guard trava(fMutex);
    fbParar.store(true);
  }
  fMudou.notify_all();  // a worker waiting for a slot sees the stop
  for (std::thread& t : fTrabalhadores) {
    t.join();
  }
}

// Runs on a worker or on the caller's thread. Exceptions derived from std::exception become
// sFalha, so a worker still reaches the ready state that Obter waits for.
TConteudoParalelo::TResultado TConteudoParalelo::Reconhecer(std::size_t k) {
  // One buffer per thread, reused from file to file.
  thread_local std::string* pConteudo = nullptr;
  std::string& sConteudo = MemoriaDaThread(pConteudo, [] { return new std::string(); });
  TResultado r;
  try {
    bool bGrandeDemais = false;
    std::optional<TAtributosArquivo> atributos;
    const TCandidato candidato = fEntradas[k];
    const TStatus status = fFontes.Ler(candidato.iEntrada, kMaximoXml, sConteudo, bGrandeDemais,
                                       fLeituras.bGuardar ? &atributos : nullptr);
    if (!status.bOk) {
      r.sFalha = status.sErro;
    } else if (bGrandeDemais) {
      r.reconhecimento.sMotivo = textos_conteudo::kGrandeDemais;
      if (candidato.bDestinatario) {
        r.destinatario.emplace().sMotivo = textos_conteudo::kGrandeDemais;
      }
      if (candidato.bPeloNome && fLeituras.assinaturas != nullptr) {
        r.assinatura = TVereditoAssinatura{false, std::string(textos_conteudo::kGrandeDemais)};
      }
    } else if (candidato.bPeloNome) {
      // The reading comes before Guardar, which may move the bytes out of sConteudo.
      LerReconhecidoPeloNome(candidato, sConteudo, r);
      if (atributos) {
        r.guardado = TConteudoGuardado::Guardar(sConteudo, *atributos, fLimite);
      }
    } else {
      // The signatures are gathered in recognition's own reading.
      std::optional<TLeituraAssinatura> leitura;
      if (fLeituras.assinaturas != nullptr) {
        leitura.emplace();
      }
      r.reconhecimento = ReconhecerXml(sConteudo, leitura ? &*leitura : nullptr);
      // The recipient matters only when the company is not the issuer in the key; an MDF-e is left
      // out.
      if (fLeituras.empresa != nullptr && r.reconhecimento.documento == TDocumentoXml::Nota &&
          r.reconhecimento.especie != TEspecie::MDFe &&
          !fLeituras.empresa->EmitenteDaChave(std::string_view(r.reconhecimento.sChave))) {
        r.destinatario = LerQuemRecebeu(sConteudo, r.reconhecimento.especie);
      }
      // What recognition took is UTF-8 and well-formed, and was read to its end.
      if (leitura && r.reconhecimento.documento) {
        r.assinatura =
            fLeituras.assinaturas->Verificar(sConteudo, r.reconhecimento.sChave, *leitura);
      }
      // Last use of the bytes, after recipient and signatures. A file not recognised is not kept,
      // so it takes nothing from the bound.
      if (atributos && r.reconhecimento.documento) {
        r.guardado = TConteudoGuardado::Guardar(sConteudo, *atributos, fLimite);
      }
    }
  } catch (const std::exception& e) {
    r.sFalha = e.what();  // memory ran out reading or parsing this file
  }
  // An oversized buffer is given back rather than held for the thread's life; clear() would keep
  // its capacity.
  if (sConteudo.capacity() > 4 * kMaximoXml) {
    std::string().swap(sConteudo);
  }
  return r;
}

// Who received a document of that kind: an NF-e's recipient, a CT-e's tomador and the others.
notas::TDestinatarioLido TConteudoParalelo::LerQuemRecebeu(std::string_view sConteudo,
                                                           TEspecie especie) {
  switch (especie) {
    case TEspecie::CTe:
    case TEspecie::CTeOS:
      return notas::LerTomadorCte(sConteudo);
    case TEspecie::NFSe:
      return notas::LerTomadorNfse(sConteudo);
    default:
      return notas::LerDestinatario(sConteudo);
  }
}

// Needs fLeituras.registro whenever a recipient or signatures are wanted: the kind and the key
// come from the record, not from the content.
void TConteudoParalelo::LerReconhecidoPeloNome(const TCandidato& candidato,
                                               const std::string& sConteudo, TResultado& r) {
  if (candidato.bDestinatario) {
    r.destinatario =
        LerQuemRecebeu(sConteudo, fLeituras.registro->decisoes[candidato.iEntrada].especie);
  }
  if (fLeituras.assinaturas == nullptr) {
    return;
  }
  // Read as the notes' data are (ISO-8859-1 too), with recognition's byte checks.
  notas::TXmlPreparado preparado;
  notas::PrepararXml(sConteudo, preparado);
  if (preparado.sRecusa) {
    r.assinatura = TVereditoAssinatura{false, *preparado.sRecusa};
  } else if (preparado.falha) {
    r.assinatura = TVereditoAssinatura{false, MotivoIlegivel(sConteudo, *preparado.falha)};
  } else {
    const std::string sChave = Utf8DeCaminho(fLeituras.registro->TrechoChave(candidato.iEntrada));
    TLeituraAssinatura leitura;
    // When this reading returns true, leitura is not used: the verdict comes from the text alone
    // and tipoLido stays empty.
    if (xml::LerXmlProprio(preparado.sXml, leitura)) {
      r.assinatura = fLeituras.assinaturas->Verificar(preparado.sXml, sChave);
      return;
    }
    r.assinatura = fLeituras.assinaturas->Verificar(preparado.sXml, sChave, leitura);
    // The content that was verified says what the document is, whatever its name said.
    const TEstruturaAssinatura& e = leitura.Estrutura();
    if (r.assinatura->bValida && e.tipo == TEstruturaAssinatura::TTipo::Nota) {
      r.tipoLido = TTipoDocumento::Nota;
    } else if (r.assinatura->bValida && e.tipo == TEstruturaAssinatura::TTipo::Evento) {
      const std::string_view sTipo = SemBrancosEmVolta(e.sTipoEvento);
      // The NF-e's 110112 is a cancellation by substitution, the MDF-e's its encerramento; an
      // NFS-e's cancellations are 101101 and 105102 (by substitution).
      const bool bNfe = e.especie == TEspecie::NFe || e.especie == TEspecie::NFCe;
      // A type that is not a number becomes 0.
      const auto iTipo = static_cast<std::uint32_t>(StrToIntDef(Utf8ParaUtf16(sTipo), 0));
      const bool bCancelamento =
          sTipo == kEventoCancelamento ||
          (e.especie == TEspecie::NFSe &&
           (iTipo == kEventoCancelamentoNfse || iTipo == kEventoSubstituicaoNfse));
      r.tipoLido = bCancelamento ? TTipoDocumento::Cancelamento : TTipoDocumento::Evento;
      r.bCancelaLido = bCancelamento || (bNfe && sTipo == kEventoCancelamentoSubstituicao);
      // With 110112, an NF-e gets bCancelaLido and no iEventoLido; an MDF-e gets iEventoLido =
      // 110112 and bCancelaLido stays false.
      if (!bNfe) {
        r.iEventoLido = iTipo;
      }
    }
  }
}

// With 1024 slots and 5 files taken, files up to 1028 may start; file 1029 shares slot 5 with file
// 5 and waits until that one is taken.
bool TConteudoParalelo::EsperarVaga(std::size_t k) {
  Esperar([&] { return fbParar.load() || k < fTomados.load() + fnVagas; });
  return !fbParar.load();
}

// Looks once without the lock, then sleeps on the condition shared by all waiters; a wake-up may
// be meant for another thread, hence the loop.
template <typename TPronto>
void TConteudoParalelo::Esperar(TPronto pronto) {
  if (pronto()) {
    return;
  }
  std::unique_lock trava(fMutex);
  // Counted before the last look, so that whoever changes what is awaited after it (all
  // sequentially consistent) sees the count and wakes this thread through the mutex.
  ++fnEsperando;
  while (!pronto()) {
    fMudou.wait(trava);
  }
  --fnEsperando;
}

// Call it after the change being announced. With nobody waiting it costs one atomic load;
// otherwise taking the mutex ensures that the waiter is either asleep or has yet to look.
void TConteudoParalelo::Avisar() {
  if (fnEsperando.load() > 0) {
    std::lock_guard trava(fMutex);
    fMudou.notify_all();
  }
}

void TConteudoParalelo::Trabalhar() {
  for (;;) {
    const std::size_t k = fProximo.fetch_add(1, std::memory_order_relaxed);
    if (k >= fEntradas.size() || !EsperarVaga(k)) {
      return;
    }
    std::atomic<std::uint64_t>& estado = fEstados[k % fnVagas];
    std::uint64_t iLivre = Estado(k, kLivre);
    // For slot 5 of 1024, file 5 is 20 when free, 21 in progress and 22 when ready; then file 1029
    // is free at 4116. A worker late with file 5 expects 20 and fails. The acquire pairs with
    // Obter's release, so the old result has been moved out before it is overwritten.
    if (!estado.compare_exchange_strong(iLivre, Estado(k, kEmAndamento),
                                        std::memory_order_acquire)) {
      continue;  // the caller's thread took it
    }
    fResultados[k % fnVagas] = Reconhecer(k);
    // Stored after the result is written: whoever sees kPronto may read the slot without a lock.
    estado.store(Estado(k, kPronto));
    Avisar();
  }
}

TConteudoParalelo::TResultado TConteudoParalelo::Obter(std::size_t k) {
  std::atomic<std::uint64_t>& estado = fEstados[k % fnVagas];
  TResultado r;
  std::uint64_t iLivre = Estado(k, kLivre);
  if (estado.compare_exchange_strong(iLivre, Estado(k, kEmAndamento), std::memory_order_acquire)) {
    r = Reconhecer(k);
  } else {
    // A worker has claimed file k, so its result will come.
    Esperar([&] { return estado.load() == Estado(k, kPronto); });
    r = std::move(fResultados[k % fnVagas]);
  }
  // The slot passes to the file kJanela ahead, which a worker may now take.
  estado.store(Estado(k + fnVagas, kLivre), std::memory_order_release);
  // Only after the slot is free: the other way round, a worker let through by the count could find
  // the old state and skip its file, leaving it to the caller's thread.
  fTomados.store(k + 1);
  Avisar();
  return r;
}

}  // namespace ordivax
