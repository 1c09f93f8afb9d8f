#include "organize/notas_execucao.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/eventos_notas.h"
#include "notas/ler_documento.h"
#include "notas/linhas_notas.h"
#include "notas/planilha_notas.h"
#include "notas/textos.h"
#include "organize/fontes_entradas.h"
#include "organize/relatorio.h"
#include "validation/memoria_da_thread.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace notas_textos = textos_notas;

// How many documents are read ahead of the writing, and how many of their bytes: a few megabytes
// whatever their sizes (a supermarket's notes carry hundreds of items).
constexpr std::size_t kVagas = 512;
constexpr std::size_t kBytesAdiantados = std::size_t{8} << 20;
// How often the gauge moves and the window handles its messages: every few milliseconds.
constexpr std::size_t kAndamento = 64;

struct TLido {
  notas::TDocumentoLido documento;
  std::string sArquivo;    // as the column shows it
  std::size_t nBytes = 0;  // of the XML read: what its data weigh, roughly
};

class TLeituraNotas {
 public:
  TLeituraNotas(const TResultadoOrganizacao& resultado, TJanelaOrganizacao& janela,
                const TOpcoesNotas& opcoes)
      : fRegistro(*resultado.registro),
        fSistema(opcoes.sistema != nullptr ? *opcoes.sistema : SistemaArquivosPadrao()),
        fFontes(fSistema, fRegistro, resultado.zip.get()),
        fJanela(janela),
        fnSimultaneas(opcoes.nSimultaneas != 0
                          ? opcoes.nSimultaneas
                          : std::max(1u, std::thread::hardware_concurrency())) {}

  TStatus Gravar(notas::TPlanilhaNotas& planilha) {
    std::vector<std::uint32_t> eventos;
    std::vector<std::uint32_t> notas;
    for (std::size_t i = 0; i < fRegistro.decisoes.size(); ++i) {
      const std::optional<TTipoDocumento>& tipo = fRegistro.decisoes[i].tipo;
      if (tipo == TTipoDocumento::Nota) {
        notas.push_back(static_cast<std::uint32_t>(i));
      } else if (tipo == TTipoDocumento::Cancelamento || tipo == TTipoDocumento::Evento) {
        eventos.push_back(static_cast<std::uint32_t>(i));
      }
    }
    fnTotal = eventos.size() + notas.size();
    fJanela.DefinirMaximo(static_cast<std::int32_t>(std::min<std::size_t>(fnTotal, INT32_MAX)));
    fJanela.DefinirProgresso(0);
    notas::TEventosNotas eventosNotas;
    Ler(eventos, [&](std::uint32_t, TLido& lido) {
      if (lido.documento.tipo == notas::TDocumentoLido::TTipo::Evento) {
        eventosNotas.Acrescentar(lido.documento.evento);
      }
    });
    Ler(notas, [&](std::uint32_t i, TLido& lido) {
      notas::TDadosNota& nota = lido.documento.nota;
      // A file the run took for a note (by its name) that holds something else says so.
      if (lido.documento.tipo != notas::TDocumentoLido::TTipo::Nota && nota.sObservacao.empty()) {
        nota.sObservacao = textos_conteudo::kOutroTipo;
      }
      notas::CompletarPelaChave(nota, Utf16ParaUtf8(fRegistro.Chave(i)));
      planilha.AcrescentarNota(
          notas::LinhaNota(nota, eventosNotas.Da(nota.sChave), Operacao(i), lido.sArquivo));
      for (const notas::TItemNota& item : lido.documento.itens) {
        planilha.AcrescentarItem(notas::LinhaItem(nota, item));
      }
    });
    return planilha.Concluir();
  }

 private:
  std::string_view Operacao(std::uint32_t i) const {
    switch (fRegistro.Relacao(i)) {
      case TRelacao::Emitida:
        return notas_textos::kEmitida;
      case TRelacao::Recebida:
        return notas_textos::kRecebida;
      case TRelacao::Nenhuma:
        break;
    }
    return {};
  }

  // The entry's document, from its copy when the run made one (or found one equal), otherwise
  // from its source.
  TLido Ler(std::uint32_t i) {
    TLido lido;
    try {
      const TDecisao& d = fRegistro.decisoes[i];
      const bool bCopia = !fRegistro.bSimulado && (d.situacao == TSituacao::Copiado ||
                                                   d.situacao == TSituacao::IgualAoExistente);
      std::string sConteudo;
      bool bGrandeDemais = false;
      TStatus status;
      if (bCopia) {
        const TCaminho sCopia = fRegistro.Destino(i);
        lido.sArquivo = Utf8DeCaminho(sCopia);
        status = fSistema.LerArquivo(sCopia, kMaximoXml, sConteudo, bGrandeDemais);
      } else {
        lido.sArquivo = Utf8DeCaminho(fRegistro.arquivos[i]);
        status = fFontes.Ler(i, kMaximoXml, sConteudo, bGrandeDemais);
      }
      if (!status.bOk) {
        lido.documento.nota.sObservacao = Formatar(notas_textos::kNaoLida, {status.sErro});
      } else if (bGrandeDemais) {
        lido.documento.nota.sObservacao = textos_conteudo::kGrandeDemais;
      } else {
        std::string sArquivo = std::move(lido.sArquivo);
        lido.documento = notas::LerDocumento(sConteudo);
        lido.nBytes = sConteudo.size();
        lido.sArquivo = std::move(sArquivo);
      }
    } catch (const std::exception& e) {
      lido.documento.nota.sObservacao = Formatar(notas_textos::kNaoLida, {e.what()});
    }
    return lido;
  }

  // Reads the entries on the workers, at most kVagas ahead of this thread, which hands each to
  // usar in listing order as it is ready: the reading of the next documents goes on while this
  // thread writes. With one thread at a time there are no workers: this thread reads too.
  template <typename TUsar>
  void Ler(const std::vector<std::uint32_t>& entradas, TUsar usar) {
    const std::size_t n = entradas.size();
    const std::size_t nVagas = std::max<std::size_t>(1, std::min(kVagas, n));
    std::vector<TLido> lidos(nVagas);
    constexpr std::size_t kVazia = SIZE_MAX;
    std::vector<std::size_t> prontos(nVagas, kVazia);  // the document each slot holds, read
    std::mutex mutex;
    std::condition_variable mudou;
    std::size_t proximo = 0;     // the next document a worker takes
    std::size_t consumidos = 0;  // the documents this thread has taken
    std::size_t nBytes = 0;      // of the documents read and not yet taken
    bool bParar = false;
    const auto trabalhar = [&] {
      for (;;) {
        std::size_t k = 0;
        {
          std::unique_lock trava(mutex);
          // The document this thread waits for is always read, whatever the bytes ahead.
          mudou.wait(trava, [&] {
            return bParar || proximo >= n ||
                   (proximo < consumidos + nVagas &&
                    (nBytes < kBytesAdiantados || proximo == consumidos));
          });
          if (bParar || proximo >= n) {
            return;
          }
          k = proximo++;
        }
        TLido lido = Ler(entradas[k]);
        {
          std::lock_guard trava(mutex);
          nBytes += lido.nBytes;
          lidos[k % nVagas] = std::move(lido);
          prontos[k % nVagas] = k;
        }
        mudou.notify_all();
      }
    };
    // The workers stop and are joined on every way out, an exception of usar's included.
    std::vector<std::thread> trabalhadores;
    struct TParada {
      std::vector<std::thread>& trabalhadores;
      std::mutex& mutex;
      std::condition_variable& mudou;
      bool& bParar;
      ~TParada() {
        {
          std::lock_guard trava(mutex);
          bParar = true;
        }
        mudou.notify_all();
        for (std::thread& t : trabalhadores) {
          t.join();
        }
      }
    } parada{trabalhadores, mutex, mudou, bParar};
    if (fnSimultaneas > 1) {
      for (unsigned t = 0; t < std::min<std::size_t>(fnSimultaneas, n); ++t) {
        trabalhadores.emplace_back([&trabalhar] {
          trabalhar();
          LiberarMemoriaDaThread();
        });
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      TLido lido;
      if (trabalhadores.empty()) {
        lido = Ler(entradas[k]);
      } else {
        {
          std::unique_lock trava(mutex);
          mudou.wait(trava, [&] { return prontos[k % nVagas] == k; });
          lido = std::move(lidos[k % nVagas]);
          prontos[k % nVagas] = kVazia;
          consumidos = k + 1;
          nBytes -= lido.nBytes;
        }
        mudou.notify_all();
      }
      usar(entradas[k], lido);
      ++fnFeitos;
      if (fnFeitos % kAndamento == 0 || k + 1 == n) {
        fJanela.DefinirProgresso(
            static_cast<std::int32_t>(std::min<std::size_t>(fnFeitos, INT32_MAX)));
        fJanela.ProcessMessages();
      }
    }
  }

  const TRegistroOrganizacao& fRegistro;
  TSistemaArquivos& fSistema;
  TFontesEntradas fFontes;
  TJanelaOrganizacao& fJanela;
  unsigned fnSimultaneas;
  std::size_t fnTotal = 0;
  std::size_t fnFeitos = 0;
};

}  // namespace

TStatus GravarNotas(const TResultadoOrganizacao& resultado, const TCaminho& sArquivo,
                    TJanelaOrganizacao& janela, const TOpcoesNotas& opcoes) {
  TSistemaArquivos& sistema = opcoes.sistema != nullptr ? *opcoes.sistema : SistemaArquivosPadrao();
  TStatus status;
  std::unique_ptr<notas::TPlanilhaNotas> planilha =
      notas::CriarPlanilhaNotas(sArquivo, sistema, status);
  if (!planilha) {
    return status;
  }
  if (!resultado.registro) {
    return planilha->Concluir();  // its headers alone
  }
  return TLeituraNotas(resultado, janela, opcoes).Gravar(*planilha);
}

TStatus TestarNotas(const TCaminho& sArquivo, TSistemaArquivos& sistema) {
  for (const TCaminho& s : notas::ArquivosDaPlanilha(sArquivo)) {
    if (TStatus status = TestarRelatorio(s, sistema); !status.bOk) {
      return status;
    }
  }
  return TStatus::Ok();
}

}  // namespace ordivax
