#include "organize/notas_execucao.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "conteudo/reconhecer_xml.h"
#include "conteudo/textos.h"
#include "notas/documento_efd.h"
#include "notas/eventos_notas.h"
#include "notas/ler_documento.h"
#include "notas/linhas_notas.h"
#include "notas/outras_especies.h"
#include "notas/planilha_notas.h"
#include "notas/textos.h"
#include "organize/fontes_entradas.h"
#include "organize/processadores.h"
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
// How many documents a worker reads at a time, at most.
constexpr std::size_t kLote = 4;
// How often the gauge moves and the window handles its messages: every few milliseconds.
constexpr std::size_t kAndamento = 64;

struct TLido {
  notas::TDocumentoLido documento;
  std::string sArquivo;    // as the column shows it
  std::size_t nBytes = 0;  // of the XML read: what its data weigh, roughly
  // Of the bytes read, to tell copies of a key apart, when asked; 0 when nothing was read.
  std::uint64_t nResumo = 0;
  // The note's rows, made ready by the thread that read it, or what stopped that.
  notas::TLinhasProntas prontas;
  // Another kind's document: its XML until its row or its event is read from it.
  std::string sXml;
  notas::TEventoOutra eventoOutra;
  notas::TLinha linhaOutra;
  TDocumentoXmlEfd efd;  // a note as the books' check takes it
  std::exception_ptr erro;
};

// Nothing to make ready on the reading thread.
constexpr auto kNadaAPreparar = [](std::size_t, std::uint32_t, TLido&) {};

// Whether a note carries the authority's authorisation for its own key.
bool Autorizada(const notas::TDadosNota& nota) {
  return nota.bProtocolo && !nota.sChave.empty() && nota.sChaveProtocolo == nota.sChave &&
         (nota.sStatusProtocolo == "100" || nota.sStatusProtocolo == "150");
}

// A 64-bit digest of a text, FNV-1a: to group keys and tell contents apart, never trusted alone
// for keys (they are compared whole where digests meet).
template <typename TCaractere>
std::uint64_t Resumo(std::basic_string_view<TCaractere> s) {
  std::uint64_t h = 14695981039346656037ull;
  for (TCaractere c : s) {
    h = (h ^ static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<TCaractere>>(c))) *
        1099511628211ull;
  }
  return h | 1;  // never 0, which stands for "not read"
}

// The notes of one key: the entry whose row is written, how many files hold the key and whether
// they hold different documents.
struct TGrupoChave {
  std::uint32_t iEscolhida = 0;
  std::uint32_t nArquivos = 0;
  bool bDiferentes = false;
};

// A sheet's keys: their groups, the entries that give rows (in listing order) and each one's
// group.
struct TGrupos {
  std::vector<TGrupoChave> grupos;
  std::vector<std::uint32_t> linhas;
  std::vector<std::uint32_t> grupoDaLinha;
};

class TLeituraNotas {
 public:
  TLeituraNotas(const TResultadoOrganizacao& resultado, TJanelaOrganizacao& janela,
                const TOpcoesNotas& opcoes)
      : fRegistro(*resultado.registro),
        fSistema(opcoes.sistema != nullptr ? *opcoes.sistema : SistemaArquivosPadrao()),
        fFontes(fSistema, fRegistro, resultado.zip.get()),
        fJanela(janela),
        fParar(opcoes.parar),
        fnSimultaneas(opcoes.nSimultaneas != 0 ? opcoes.nSimultaneas : ProcessadoresDisponiveis()) {
  }

  // The NF-e's and the NFC-e's notes (documentos[0]), then each other kind's; the events of
  // every kind that may say something of their documents.
  using TDocumentosPorAba = std::array<std::vector<std::uint32_t>, 1 + notas::kNumAbasEspecies>;
  void Separar(TDocumentosPorAba& documentos, std::vector<std::uint32_t>& eventos) const {
    for (std::size_t i = 0; i < fRegistro.decisoes.size(); ++i) {
      const TDecisao& d = fRegistro.decisoes[i];
      const std::optional<notas::TAbaEspecie> aba = notas::AbaDaEspecie(d.especie);
      if (d.tipo == TTipoDocumento::Nota) {
        documentos[aba ? 1 + static_cast<std::size_t>(*aba) : 0].push_back(
            static_cast<std::uint32_t>(i));
      } else if ((d.tipo == TTipoDocumento::Cancelamento || d.tipo == TTipoDocumento::Evento) &&
                 d.situacao != TSituacao::AssinaturaInvalida &&
                 d.situacao != TSituacao::ChaveInvalida) {
        // A refused event says nothing of its note: a forged cancellation cancels nothing.
        eventos.push_back(static_cast<std::uint32_t>(i));
      }
    }
  }

  // What the events say of their documents: the NF-e's read as the workbook reads them, the other
  // kinds' by their own reader, on the reading threads.
  void LerEventos(const std::vector<std::uint32_t>& eventos, notas::TEventosNotas& eventosNotas,
                  notas::TEventosOutras& eventosOutras) {
    const auto preparar = [&](std::size_t, std::uint32_t i, TLido& lido) {
      if (!lido.sXml.empty()) {
        lido.eventoOutra = notas::LerEventoOutra(lido.sXml, fRegistro.decisoes[i].especie);
        lido.sXml = {};
      }
    };
    Ler(eventos, preparar, [&](std::uint32_t i, TLido& lido) {
      if (lido.documento.tipo == notas::TDocumentoLido::TTipo::Evento) {
        eventosNotas.Acrescentar(lido.documento.evento);
      } else if (!lido.eventoOutra.sChave.empty()) {
        eventosOutras.Acrescentar(lido.eventoOutra, fRegistro.decisoes[i].especie);
      }
    });
  }

  // The run's NF-e, NFC-e, CT-e and CT-e OS, one per key (as the workbook's rows), as the books'
  // check takes them.
  std::vector<TDocumentoXmlEfd> DocumentosEfd() {
    TDocumentosPorAba documentos;
    std::vector<std::uint32_t> eventos;
    Separar(documentos, eventos);
    // The NF-e's and NFC-e's (C100) and the CT-e's and CT-e OS's (D100), and their events.
    constexpr std::size_t kCte = 1 + static_cast<std::size_t>(notas::TAbaEspecie::CTe);
    std::erase_if(eventos, [&](std::uint32_t i) {
      const std::optional<notas::TAbaEspecie> aba =
          notas::AbaDaEspecie(fRegistro.decisoes[i].especie);
      return aba && *aba != notas::TAbaEspecie::CTe;
    });
    std::array<TGrupos, 2> g;
    Agrupar(documentos[0], g[0].grupos, g[0].linhas, g[0].grupoDaLinha);
    Agrupar(documentos[kCte], g[1].grupos, g[1].linhas, g[1].grupoDaLinha);
    fnTotal += eventos.size() + g[0].linhas.size() + g[1].linhas.size();
    Mostrar();
    notas::TEventosNotas eventosNotas;
    notas::TEventosOutras eventosOutras;
    LerEventos(eventos, eventosNotas, eventosOutras);
    std::vector<TDocumentoXmlEfd> r;
    r.reserve(g[0].linhas.size() + g[1].linhas.size());
    const auto preparar = [&](std::size_t, std::uint32_t i, TLido& lido) {
      const std::string sChave = Utf16ParaUtf8(fRegistro.Chave(i));
      if (notas::AbaDaEspecie(fRegistro.decisoes[i].especie)) {
        lido.efd =
            notas::DocumentoCteParaEfd(lido.sXml, eventosOutras.Da(sChave), lido.sArquivo, sChave);
        lido.sXml = {};
        return;
      }
      notas::TDadosNota& nota = lido.documento.nota;
      notas::CompletarPelaChave(nota, sChave);
      lido.efd =
          notas::DocumentoParaEfd(lido.documento, eventosNotas.Da(nota.sChave), lido.sArquivo);
      lido.documento = {};
    };
    for (const TGrupos& grupos : g) {
      Ler(grupos.linhas, preparar,
          [&](std::uint32_t, TLido& lido) { r.push_back(std::move(lido.efd)); });
    }
    return r;
  }

  TStatus Gravar(notas::TPlanilhaNotas& planilha) {
    std::vector<std::uint32_t> eventos;  // every kind's
    // The NF-e's and the NFC-e's documents ("Notas" and "Itens"), then each other kind's sheet.
    TDocumentosPorAba documentos;
    Separar(documentos, eventos);
    // One row per key, in each sheet.
    std::array<TGrupos, 1 + notas::kNumAbasEspecies> grupos;
    for (std::size_t a = 0; a < documentos.size(); ++a) {
      Agrupar(documentos[a], grupos[a].grupos, grupos[a].linhas, grupos[a].grupoDaLinha);
      fnTotal += grupos[a].linhas.size();
    }
    const std::vector<TGrupoChave>& gruposNotas = grupos[0].grupos;
    const std::vector<std::uint32_t>& grupoDaLinha = grupos[0].grupoDaLinha;
    fnTotal += eventos.size();
    Mostrar();
    notas::TEventosNotas eventosNotas;
    notas::TEventosOutras eventosOutras;
    LerEventos(eventos, eventosNotas, eventosOutras);
    // The rows are made on the reading threads (the events are all known by now, and nothing
    // they read changes); this thread only adds them.
    const notas::TPlanilhaNotas& pronta = planilha;
    const auto preparar = [&](std::size_t k, std::uint32_t i, TLido& lido) {
      const TGrupoChave& grupo = gruposNotas[grupoDaLinha[k]];
      notas::TDadosNota& nota = lido.documento.nota;
      // A file the run took for a note (by its name) that holds something else says so.
      if (lido.documento.tipo != notas::TDocumentoLido::TTipo::Nota && nota.sObservacao.empty()) {
        nota.sObservacao = textos_conteudo::kOutroTipo;
      }
      notas::CompletarPelaChave(nota, Utf16ParaUtf8(fRegistro.Chave(i)));
      const notas::TOrganizacaoNota organizacao = Organizacao(i, grupo);
      std::vector<notas::TLinha> itens;
      itens.reserve(lido.documento.itens.size());
      for (notas::TItemNota& item : lido.documento.itens) {
        itens.push_back(notas::LinhaItem(nota, std::move(item), organizacao.sSituacao));
      }
      pronta.Preparar(notas::LinhaNota(nota, eventosNotas.Da(nota.sChave), Operacao(i, nota),
                                       lido.sArquivo, organizacao),
                      std::move(itens), lido.prontas);
      lido.documento = {};  // freed here, not on the writing thread
    };
    Ler(grupos[0].linhas, preparar,
        [&](std::uint32_t, TLido& lido) { planilha.Acrescentar(lido.prontas); });
    // The other kinds, a sheet after another.
    for (std::size_t a = 0; a < notas::kNumAbasEspecies && !Parado(); ++a) {
      const TGrupos& g = grupos[1 + a];
      const auto prepararOutra = [&](std::size_t k, std::uint32_t i, TLido& lido) {
        const notas::TOrganizacaoNota organizacao = Organizacao(i, g.grupos[g.grupoDaLinha[k]]);
        notas::TContextoLinha contexto;
        contexto.sChave = Utf16ParaUtf8(fRegistro.Chave(i));
        contexto.sOperacao = OperacaoPelaArvore(i);
        contexto.sArquivo = lido.sArquivo;
        contexto.sObservacao = organizacao.sObservacao;
        if (fRegistro.empresa && fRegistro.decisoes[i].situacao != TSituacao::DeOutraEmpresa) {
          contexto.empresa = &*fRegistro.empresa;
        }
        if (lido.sXml.empty() && !lido.documento.nota.sObservacao.empty()) {
          contexto.sObservacao =
              notas::Juntar(contexto.sObservacao, lido.documento.nota.sObservacao);
          contexto.bLido = false;
        }
        lido.linhaOutra = notas::LinhaOutraEspecie(lido.sXml, fRegistro.decisoes[i].especie,
                                                   eventosOutras.Da(contexto.sChave), contexto);
        lido.sXml = {};
      };
      Ler(g.linhas, prepararOutra, [&](std::uint32_t, TLido& lido) {
        planilha.AcrescentarOutra(static_cast<notas::TAbaEspecie>(a), lido.linhaOutra);
      });
    }
    if (Parado()) {
      return TStatus::Erro(std::string(notas_textos::kLeituraInterrompida));
    }
    return planilha.Concluir();
  }

 private:
  bool Parado() const { return fParar != nullptr && fParar->load(); }

  void Mostrar() {
    fJanela.DefinirMaximo(static_cast<std::int32_t>(std::min<std::size_t>(fnTotal, INT32_MAX)));
    fJanela.DefinirProgresso(static_cast<std::int32_t>(std::min<std::size_t>(fnFeitos, INT32_MAX)));
  }

  // Whether the run filed the entry (or, in a preview, would): its target holds its bytes.
  bool Arquivada(std::uint32_t i) const {
    const TSituacao s = fRegistro.decisoes[i].situacao;
    return s == TSituacao::Copiado || s == TSituacao::IgualAoExistente;
  }

  // One row per key. Entries filed to the same target hold the same bytes: such a key is settled
  // without reading. Otherwise one entry per target and every entry not filed are read first, to
  // tell their documents apart and find the one the authority authorised; the row is the filed
  // one, then the authorised one, then the first listed.
  void Agrupar(const std::vector<std::uint32_t>& notas, std::vector<TGrupoChave>& grupos,
               std::vector<std::uint32_t>& linhas, std::vector<std::uint32_t>& grupoDaLinha) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> porChave(notas.size());
    for (std::size_t k = 0; k < notas.size(); ++k) {
      porChave[k] = {Resumo(fRegistro.TrechoChave(notas[k])), static_cast<std::uint32_t>(k)};
    }
    std::sort(porChave.begin(), porChave.end());
    std::vector<std::uint32_t> grupoDe(notas.size());
    std::vector<std::vector<std::uint32_t>> ambiguos;  // the entries of keys to read first
    std::vector<std::uint32_t> grupoAmbiguo;           // their groups
    std::vector<std::uint32_t> membros;
    for (std::size_t a = 0; a < porChave.size();) {
      std::size_t b = a;
      while (b < porChave.size() && porChave[b].first == porChave[a].first) {
        ++b;
      }
      // Within equal digests, the keys themselves, each in listing order.
      std::vector<bool> feito(b - a, false);
      for (std::size_t x = a; x < b; ++x) {
        if (feito[x - a]) {
          continue;
        }
        const TTrechoCaminho sChave = fRegistro.TrechoChave(notas[porChave[x].second]);
        membros.clear();
        for (std::size_t y = x; y < b; ++y) {
          if (!feito[y - a] && fRegistro.TrechoChave(notas[porChave[y].second]) == sChave) {
            feito[y - a] = true;
            membros.push_back(notas[porChave[y].second]);
            grupoDe[porChave[y].second] = static_cast<std::uint32_t>(grupos.size());
          }
        }
        TGrupoChave grupo;
        grupo.nArquivos = static_cast<std::uint32_t>(membros.size());
        grupo.iEscolhida = membros.front();
        if (membros.size() > 1) {
          bool bUmAlvo = Arquivada(membros.front());
          const TCaminho sAlvo = bUmAlvo ? fRegistro.Destino(membros.front()) : TCaminho();
          for (std::size_t m = 1; m < membros.size() && bUmAlvo; ++m) {
            bUmAlvo = Arquivada(membros[m]) && fRegistro.Destino(membros[m]) == sAlvo;
          }
          if (!bUmAlvo) {
            grupoAmbiguo.push_back(static_cast<std::uint32_t>(grupos.size()));
            ambiguos.push_back(membros);
          }
        }
        grupos.push_back(grupo);
      }
      a = b;
    }
    if (!ambiguos.empty()) {
      Desempatar(ambiguos, grupoAmbiguo, grupos);
    }
    for (std::size_t k = 0; k < notas.size(); ++k) {
      if (grupos[grupoDe[k]].iEscolhida == notas[k]) {
        linhas.push_back(notas[k]);
        grupoDaLinha.push_back(grupoDe[k]);
      }
    }
  }

  // Reads the entries of the keys whose files may differ, and settles each such key's row.
  void Desempatar(const std::vector<std::vector<std::uint32_t>>& ambiguos,
                  const std::vector<std::uint32_t>& grupoAmbiguo,
                  std::vector<TGrupoChave>& grupos) {
    // One entry per target stands for the others filed there.
    std::vector<std::uint32_t> aLer;
    for (const std::vector<std::uint32_t>& membros : ambiguos) {
      std::vector<TCaminho> alvos;
      for (std::uint32_t i : membros) {
        if (Arquivada(i)) {
          TCaminho sAlvo = fRegistro.Destino(i);
          if (std::find(alvos.begin(), alvos.end(), sAlvo) != alvos.end()) {
            continue;
          }
          alvos.push_back(std::move(sAlvo));
        }
        aLer.push_back(i);
      }
    }
    std::sort(aLer.begin(), aLer.end());
    struct TVisto {
      std::uint64_t nResumo = 0;
      bool bAutorizada = false;
    };
    std::vector<TVisto> vistos(aLer.size());
    fnTotal += aLer.size();
    Mostrar();
    std::size_t k = 0;
    fbResumir = true;
    Ler(aLer, kNadaAPreparar, [&](std::uint32_t, TLido& lido) {
      vistos[k++] = {lido.nResumo, lido.documento.tipo == notas::TDocumentoLido::TTipo::Nota &&
                                       Autorizada(lido.documento.nota)};
    });
    fbResumir = false;
    for (std::size_t g = 0; g < ambiguos.size(); ++g) {
      TGrupoChave& grupo = grupos[grupoAmbiguo[g]];
      std::vector<std::uint64_t> conteudos;
      std::size_t nIlegiveis = 0;
      int iMelhor = -1;
      for (std::uint32_t i : ambiguos[g]) {
        const auto it = std::lower_bound(aLer.begin(), aLer.end(), i);
        if (it == aLer.end() || *it != i) {
          continue;  // filed where another entry of the key stands for it
        }
        const TVisto& visto = vistos[static_cast<std::size_t>(it - aLer.begin())];
        if (visto.nResumo == 0) {
          ++nIlegiveis;
        } else if (std::find(conteudos.begin(), conteudos.end(), visto.nResumo) ==
                   conteudos.end()) {
          conteudos.push_back(visto.nResumo);
        }
        const int iValor = (Arquivada(i) ? 2 : 0) + (visto.bAutorizada ? 1 : 0);
        if (iValor > iMelhor) {  // ties: the first listed
          iMelhor = iValor;
          grupo.iEscolhida = i;
        }
      }
      grupo.bDiferentes = conteudos.size() + nIlegiveis > 1;
    }
  }

  // The row's account of what the run did with the note's file.
  notas::TOrganizacaoNota Organizacao(std::uint32_t i, const TGrupoChave& grupo) const {
    const TDecisao& d = fRegistro.decisoes[i];
    notas::TOrganizacaoNota o;
    o.sSituacao = TextoSituacao(d.situacao, fRegistro.bSimulado);
    if (fRegistro.bAssinaturas) {
      if (Arquivada(i)) {
        o.sAssinatura = notas_textos::kAssinaturaValida;
      } else if (d.situacao == TSituacao::AssinaturaInvalida) {
        o.sAssinatura = fRegistro.Motivo(i);
      }
    }
    if (!Arquivada(i)) {
      const std::string& sMotivo = fRegistro.Motivo(i);
      o.sObservacao = sMotivo.empty()
                          ? Formatar(notas_textos::kNaoOrganizada, {o.sSituacao})
                          : Formatar(notas_textos::kNaoOrganizadaPorque, {o.sSituacao, sMotivo});
    }
    if (grupo.bDiferentes) {
      const std::string sArquivos =
          Formatar(notas_textos::kArquivosComAChave, {std::to_string(grupo.nArquivos)});
      o.sObservacao = o.sObservacao.empty() ? sArquivos : o.sObservacao + "; " + sArquivos;
    }
    return o;
  }

  // What the entry is to the company by the tree it went to; empty when it went to none.
  std::string_view OperacaoPelaArvore(std::uint32_t i) const {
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

  // What the note is to the company: by the tree it went to, or, not filed, by its issuer and
  // recipient.
  std::string_view Operacao(std::uint32_t i, const notas::TDadosNota& nota) const {
    if (const std::string_view s = OperacaoPelaArvore(i); !s.empty()) {
      return s;
    }
    if (!fRegistro.empresa || fRegistro.decisoes[i].situacao == TSituacao::DeOutraEmpresa) {
      return {};
    }
    const TEmpresa& empresa = *fRegistro.empresa;
    const std::string sNaChave = empresa.ComoNaChave();
    if (nota.sChave.size() == 44 && std::string_view(nota.sChave).substr(6, 14) == sNaChave) {
      return notas_textos::kEmitida;
    }
    const bool bTipo = nota.tipoDestinatario == (empresa.bCpf ? notas::TTipoDestinatario::Cpf
                                                              : notas::TTipoDestinatario::Cnpj);
    if (bTipo && nota.sDestinatario == empresa.sNumero) {
      return notas_textos::kRecebida;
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
        lido.nBytes = sConteudo.size();
        if (fbResumir) {
          lido.nResumo = std::hash<std::string_view>{}(sConteudo) | 1;
        }
        if (notas::AbaDaEspecie(d.especie)) {
          lido.sXml = std::move(sConteudo);  // read by its kind's reader when its row is made
        } else {
          lido.documento = notas::LerDocumento(sConteudo);
        }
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
  // Each wakes only whom it lets go on, and seldom: a worker that read the document this thread
  // waits for wakes it; this thread wakes an idle worker once a good share of the slots is free
  // again (or when the document it needs is not being read), and a worker that takes a document
  // wakes another idle one while more may be taken. A wake-up costs microseconds: one per
  // document would cost more than the reading.
  template <typename TPreparar, typename TUsar>
  void Ler(const std::vector<std::uint32_t>& entradas, const TPreparar& preparar, TUsar usar) {
    const std::size_t n = entradas.size();
    const std::size_t nVagas = std::max<std::size_t>(1, std::min(kVagas, n));
    std::vector<TLido> lidos(nVagas);
    constexpr std::size_t kVazia = SIZE_MAX;
    std::vector<std::size_t> prontos(nVagas, kVazia);  // the document each slot holds, read
    std::mutex mutex;
    std::condition_variable haTrabalho;  // the workers wait on it
    std::condition_variable haPronto;    // this thread waits on it
    std::size_t proximo = 0;             // the next document a worker takes
    std::size_t consumidos = 0;          // the documents this thread has taken
    std::size_t nBytes = 0;              // of the documents read and not yet taken
    bool bParar = false;
    bool bEsperando = false;   // this thread waits for document `consumidos`
    std::size_t nOciosos = 0;  // workers waiting for a document to take
    // The document this thread waits for is always read, whatever the bytes ahead.
    const auto podeTomar = [&] {
      return proximo < n && proximo < consumidos + nVagas &&
             (nBytes < kBytesAdiantados || proximo == consumidos);
    };
    // A worker takes a few documents at a time, and hands them over together: the mutex is
    // taken twice per few documents, not per document.
    const std::size_t nLote =
        std::clamp<std::size_t>(nVagas / (2 * std::max<std::size_t>(1, fnSimultaneas)), 1, kLote);
    // What making the rows ready throws (exhausted memory) is thrown again on this thread.
    const auto lerEPreparar = [&](std::size_t k) {
      TLido lido = Ler(entradas[k]);
      try {
        preparar(k, entradas[k], lido);
      } catch (...) {
        lido.erro = std::current_exception();
      }
      return lido;
    };
    const auto trabalhar = [&] {
      std::vector<TLido> lote;
      for (;;) {
        std::size_t k0 = 0;
        std::size_t kFim = 0;
        {
          std::unique_lock trava(mutex);
          ++nOciosos;
          haTrabalho.wait(trava, [&] { return bParar || proximo >= n || podeTomar(); });
          --nOciosos;
          if (bParar || proximo >= n) {
            return;
          }
          k0 = proximo;
          kFim = std::min({n, k0 + nLote, consumidos + nVagas});
          proximo = kFim;
          if (nOciosos > 0 && podeTomar()) {
            haTrabalho.notify_one();
          }
        }
        lote.clear();
        for (std::size_t k = k0; k < kFim; ++k) {
          lote.push_back(lerEPreparar(k));
        }
        bool bAcordar = false;
        {
          std::lock_guard trava(mutex);
          for (std::size_t k = k0; k < kFim; ++k) {
            TLido& lido = lote[k - k0];
            nBytes += lido.nBytes;
            lidos[k % nVagas] = std::move(lido);
            prontos[k % nVagas] = k;
          }
          bAcordar = bEsperando && consumidos >= k0 && consumidos < kFim;
        }
        if (bAcordar) {
          haPronto.notify_one();
        }
      }
    };
    // The workers stop and are joined on every way out, an exception of usar's included.
    std::vector<std::thread> trabalhadores;
    struct TParada {
      std::vector<std::thread>& trabalhadores;
      std::mutex& mutex;
      std::condition_variable& haTrabalho;
      bool& bParar;
      ~TParada() {
        {
          std::lock_guard trava(mutex);
          bParar = true;
        }
        haTrabalho.notify_all();
        for (std::thread& t : trabalhadores) {
          t.join();
        }
      }
    } parada{trabalhadores, mutex, haTrabalho, bParar};
    if (fnSimultaneas > 1) {
      for (unsigned t = 0; t < std::min<std::size_t>(fnSimultaneas, n); ++t) {
        trabalhadores.emplace_back([&trabalhar] {
          trabalhar();
          LiberarMemoriaDaThread();
        });
      }
    }
    // This thread takes every document read in order at once, under one lock, and uses them
    // outside it.
    std::vector<TLido> tomados;
    for (std::size_t k = 0; k < n && !Parado();) {
      tomados.clear();
      if (trabalhadores.empty()) {
        tomados.push_back(lerEPreparar(k));
      } else {
        bool bAcordar = false;
        {
          std::unique_lock trava(mutex);
          bEsperando = true;
          haPronto.wait(trava, [&] { return prontos[k % nVagas] == k; });
          bEsperando = false;
          for (std::size_t j = k; j < n && prontos[j % nVagas] == j && tomados.size() < kLote * 16;
               ++j) {
            tomados.push_back(std::move(lidos[j % nVagas]));
            prontos[j % nVagas] = kVazia;
            nBytes -= tomados.back().nBytes;
          }
          consumidos = k + tomados.size();
          const std::size_t nLivres = consumidos + nVagas - proximo;
          bAcordar = nOciosos > 0 && podeTomar() &&
                     (nLivres >= std::max<std::size_t>(1, nVagas / 4) || proximo == consumidos);
        }
        if (bAcordar) {
          haTrabalho.notify_one();
        }
      }
      for (TLido& lido : tomados) {
        if (lido.erro) {
          std::rethrow_exception(lido.erro);
        }
        usar(entradas[k], lido);
        ++k;
        ++fnFeitos;
        if (fnFeitos % kAndamento == 0 || k == n) {
          fJanela.DefinirProgresso(
              static_cast<std::int32_t>(std::min<std::size_t>(fnFeitos, INT32_MAX)));
          fJanela.ProcessMessages();
        }
      }
    }
  }

  const TRegistroOrganizacao& fRegistro;
  TSistemaArquivos& fSistema;
  TFontesEntradas fFontes;
  TJanelaOrganizacao& fJanela;
  const std::atomic<bool>* fParar;
  unsigned fnSimultaneas;
  bool fbResumir = false;  // the reading digests the bytes too (set while no worker runs)
  std::size_t fnTotal = 0;
  std::size_t fnFeitos = 0;
};

}  // namespace

std::vector<TDocumentoXmlEfd> LerDocumentosParaEfd(const TResultadoOrganizacao& resultado,
                                                   TJanelaOrganizacao& janela,
                                                   const TOpcoesNotas& opcoes) {
  if (!resultado.registro) {
    return {};
  }
  return TLeituraNotas(resultado, janela, opcoes).DocumentosEfd();
}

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

std::vector<TCaminho> ArquivosDaPlanilhaDeNotas(const TCaminho& sArquivo) {
  return notas::ArquivosDaPlanilha(sArquivo);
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
