#include "organize/indice_execucao.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "organize/textos.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace textos = textos_organizacao;

// A block every so many records (and the first at that many): a killed run loses at most that
// many, and the time of one second's copies.
constexpr std::size_t kRegistrosPorBloco = 4096;

std::int64_t Agora() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool EhSeparador(TCaractereCaminho c) {
#ifdef _WIN32
  return c == L'\\' || c == L'/';
#else
  return c == '/';
#endif
}

// The source folder the index is of: its full path, so that the same text typed from another
// folder is another source.
std::string OrigemDoIndice(const TCaminho& sOrigem) {
  TCaminho s = CaminhoInteiro(sOrigem).native();
  while (s.size() > 1 && EhSeparador(s.back())) {
    s.pop_back();
  }
  return Utf8DeCaminho(s);
}

// The index file read in pieces through the disk.
class TFonteArquivo final : public indice::TFonteIndice {
 public:
  explicit TFonteArquivo(TArquivoLeitura& arquivo) : fArquivo(arquivo) {}
  bool Ler(std::uint64_t iPosicao, std::size_t n, std::string& s, std::string& sErro) override {
    s.resize(n);
    std::size_t nLidos = 0;
    const TStatus status = fArquivo.LerEm(iPosicao, s.data(), n, nLidos);
    s.resize(nLidos);
    if (!status.bOk) {
      sErro = status.sErro;
    }
    return status.bOk;
  }

 private:
  TArquivoLeitura& fArquivo;
};

}  // namespace

TCaminho PastaDoIndice(const TCaminho& sDestino) {
  TCaminho s = sDestino;
  if (!s.empty() && !EhSeparador(s.back())) {
    s.push_back(kSeparador);
  }
  s += kPastaIndice;
  return s;
}

TCaminho CaminhoDoIndice(const TCaminho& sDestino) {
  TCaminho s = PastaDoIndice(sDestino);
  s.push_back(kSeparador);
  s += kArquivoIndice;
  return s;
}

TIndiceExecucao::TIndiceExecucao(TSistemaArquivos& sistema, const TRegistroOrganizacao& registro,
                                 const TCaminho& sOrigem, const TCaminho& sDestino, bool bSimular)
    : fSistema(sistema),
      fRegistro(registro),
      fsOrigem(sOrigem),
      fsDestino(sDestino),
      fbSimular(bSimular) {}

void TIndiceExecucao::Abrir() {
  fsArquivo = CaminhoDoIndice(fsDestino);
  fsOrigemIndice = OrigemDoIndice(fsOrigem);
  const std::string& sOrigem = fsOrigemIndice;
  std::string sMotivo;
  TFatosArquivo fatos;
  bool bAusente = false;
  if (const TStatus status = fSistema.Fatos(fsArquivo, fatos, bAusente); !status.bOk) {
    sMotivo = bAusente ? std::string() : status.sErro;
  } else if (TAberturaArquivo abertura = fSistema.AbrirArquivo(fsArquivo); !abertura.arquivo) {
    sMotivo = abertura.status.sErro;
  } else {
    TFonteArquivo fonte(*abertura.arquivo);
    indice::TLeituraIndice leitura =
        indice::LerIndice(fonte, abertura.arquivo->Tamanho(), sOrigem, fatos.iModificacao);
    if (leitura.bLido) {
      fbLido = true;
      fTabela = std::move(leitura.tabela);
      fnFim = leitura.nFim;
      fbGravar = !fbSimular;
      if (!leitura.sMotivo.empty()) {
        fsLinha = Formatar(textos::kIndiceIncompleto, {leitura.sMotivo});
      }
      return;
    }
    sMotivo = std::move(leitura.sMotivo);
  }
  fbAusente = bAusente;
  if (!bAusente) {
    fsLinha =
        Formatar(fbSimular ? textos::kIndiceIgnoradoPrevia : textos::kIndiceIgnorado, {sMotivo});
  }
  // A new index is begun when there is something to put in it (or one refused is to be
  // replaced): a run that copies nothing leaves no index behind.
  fbGravar = !fbSimular;
  fbCriar = fbGravar;
}

bool TIndiceExecucao::Criar() {
  fbCriar = false;
  const std::string sCabecalho = indice::CabecalhoIndice(fsOrigemIndice);
  TStatus status = fSistema.ForceDirectories(PastaDoIndice(fsDestino));
  if (status.bOk) {
    status = fSistema.GravarArquivo(fsArquivo, sCabecalho);
  }
  if (!status.bOk) {
    NaoGravado(status.sErro);
    return false;
  }
  fnFim = sCabecalho.size();
  return true;
}

bool TIndiceExecucao::Relativo(TTrechoCaminho sPasta, TTrechoCaminho sCaminho, std::string& sBuffer,
                               std::string_view& sRelativo) {
  if (sCaminho.size() <= sPasta.size() || sCaminho.substr(0, sPasta.size()) != sPasta) {
    return false;
  }
  TTrechoCaminho sResto = sCaminho.substr(sPasta.size());
  if (!sPasta.empty() && !EhSeparador(sPasta.back()) && !EhSeparador(sResto.front())) {
    return false;  // "destino2/x" is not below "destino"
  }
  while (!sResto.empty() && EhSeparador(sResto.front())) {
    sResto.remove_prefix(1);
  }
  if (sResto.empty()) {
    return false;
  }
#ifdef _WIN32
  sBuffer = Utf8DeCaminho(sResto);
  std::replace(sBuffer.begin(), sBuffer.end(), '\\', '/');
  sRelativo = sBuffer;
#else
  (void)sBuffer;
  sRelativo = std::string_view(sResto);  // already '/' between names; the bytes as they are
#endif
  return true;
}

bool TIndiceExecucao::Igual(TTrechoCaminho sOrigem, const TCaminho& sAlvo,
                            const TFatosArquivo& origem, const TFatosArquivo& alvo) const {
  if (!fbLido) {
    return false;
  }
  thread_local std::string sBufferAlvo;
  thread_local std::string sBufferOrigem;
  std::string_view sRelAlvo;
  std::string_view sRelOrigem;
  return Relativo(fsDestino, sAlvo, sBufferAlvo, sRelAlvo) &&
         Relativo(fsOrigem, sOrigem, sBufferOrigem, sRelOrigem) &&
         fTabela.Igual(sRelAlvo, sRelOrigem, origem, alvo);
}

void TIndiceExecucao::Registrar(std::uint32_t iEntrada, const TFatosArquivo& origem,
                                const TFatosArquivo& alvo) {
  if (!fbGravar || !origem.bMudancaConhecida || !alvo.bMudancaConhecida) {
    return;
  }
  fPendentes.push_back({iEntrada, origem, alvo});
  fbRegistrou = true;
  if (fPendentes.size() >= fnProximoBloco) {
    Gravar();
    fnProximoBloco = fPendentes.size() + kRegistrosPorBloco;
  }
}

void TIndiceExecucao::Concluir() {
  if (!fbGravar) {
    return;
  }
  // What changed within the run's last second is left out: the next run could not trust it, and
  // compares it anyway (an older record of its target no longer matches what a copy changed).
  Gravar();
  fPendentes.clear();
  // An index begun even so, where the run recorded pairs, or to replace one refused.
  if (fbCriar && (fbRegistrou || !fbAusente)) {
    Criar();
  }
}

void TIndiceExecucao::Gravar() {
  const std::int64_t iAgora = Agora();
  // What changed within this second waits for the next block: written now it could not be
  // trusted by the next run.
  const std::int64_t iLimite = indice::InicioDoSegundo(iAgora);
  const auto assentado = [&](const TPendente& p) {
    return std::max({p.origem.iModificacao, p.origem.iMudanca, p.alvo.iModificacao,
                     p.alvo.iMudanca}) < iLimite;
  };
  // Blocks of at most kRegistrosPorBloco records, their paths made only now.
  std::vector<indice::TRegistroIndice> bloco;
  std::string sBufferAlvo;
  std::string sBufferOrigem;
  const auto gravarBloco = [&] {
    if (bloco.empty() || !fbGravar || (fbCriar && !Criar())) {
      bloco.clear();
      return;
    }
    const std::string sBloco = indice::BlocoIndice(bloco, iAgora);
    bloco.clear();
    if (const TStatus status = fSistema.GravarEm(fsArquivo, fnFim, sBloco); !status.bOk) {
      NaoGravado(status.sErro);
      return;
    }
    fnFim += sBloco.size();
  };
  std::size_t nFicam = 0;
  for (const TPendente& p : fPendentes) {
    if (!assentado(p)) {
      fPendentes[nFicam++] = p;
      continue;
    }
    const TCaminho sAlvo = fRegistro.Destino(p.iEntrada);
    std::string_view sRelAlvo;
    std::string_view sRelOrigem;
    if (!Relativo(fsDestino, sAlvo, sBufferAlvo, sRelAlvo) ||
        !Relativo(fsOrigem, fRegistro.arquivos[p.iEntrada], sBufferOrigem, sRelOrigem)) {
      continue;
    }
    indice::TRegistroIndice r{std::string(sRelAlvo), std::string(sRelOrigem), p.origem, p.alvo};
    if (indice::Registravel(r)) {
      bloco.push_back(std::move(r));
    }
    if (bloco.size() >= kRegistrosPorBloco) {
      gravarBloco();
    }
  }
  gravarBloco();
  fPendentes.resize(nFicam);
}

std::string TIndiceExecucao::Linha() const {
  if (fsLinha.empty() && fbAusente && fnLidos.load() > 0) {
    return std::string(fbSimular ? textos::kIndiceAusentePrevia : textos::kIndiceAusente);
  }
  return fsLinha;
}

void TIndiceExecucao::NaoGravado(const std::string& sErro) {
  fbGravar = false;
  fPendentes.clear();
  fsLinha = Formatar(textos::kIndiceNaoGravado, {sErro});
}

}  // namespace ordivax
