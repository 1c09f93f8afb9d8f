#include "organize/organizar_arquivos.h"

#include <algorithm>
#include <climits>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "disco/disco_confinado.h"
#include "organize/decisao_entradas.h"
#include "organize/falhas.h"
#include "organize/fontes_entradas.h"
#include "organize/indice_execucao.h"
#include "organize/listar_arquivos.h"
#include "organize/listar_zip.h"
#include "organize/reconhecimento_entradas.h"
#include "organize/relacao_empresa.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

namespace textos = textos_organizacao;

std::int32_t Int32(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

// Resets the cursor on every way out of the run.
class TRestauraCursor {
 public:
  explicit TRestauraCursor(TJanelaOrganizacao& janela) : fJanela(janela) {}
  TRestauraCursor(const TRestauraCursor&) = delete;
  TRestauraCursor& operator=(const TRestauraCursor&) = delete;
  ~TRestauraCursor() {
    try {
      fJanela.DefinirCursor(TCursor::crDefault);
    } catch (...) {
      // A window that cannot reset its cursor must not turn an orderly end into an abort.
    }
  }

 private:
  TJanelaOrganizacao& fJanela;
};

// The run in the order of its passes: input checks, listing, the issuer's key, the issuer's
// folders, then one decision per entry with the gauge and the window's messages, and the end.
class TOrganizacao {
 public:
  TOrganizacao(const TCaminho& sOrigem, const TCaminho& sDestino, TJanelaOrganizacao& janela,
               const TOpcoesOrganizacao& opcoes)
      : fsOrigem(sOrigem),
        fsDestino(sDestino),
        fJanela(janela),
        fDisco(opcoes.Sistema(), sDestino),
        fSistema(fDisco),
        fOpcoes(opcoes) {}

  TResultadoOrganizacao Executar() {
    auto registro = std::make_shared<TRegistroOrganizacao>();
    fRegistro = registro.get();
    fResultado.registro = registro;
    registro->sOrigem = fsOrigem;
    registro->sDestino = fsDestino;
    registro->bSimulado = fOpcoes.bSimular;
    registro->empresa = fOpcoes.empresa;
    registro->bAssinaturas = fOpcoes.bAssinaturas;
    std::optional<TVerificadorAssinaturas> assinaturas;
    if (fOpcoes.bAssinaturas) {
      assinaturas.emplace(fOpcoes.cadeia ? fOpcoes.cadeia : CadeiaIcpEmbutida());
    }
    std::optional<TRelacaoEmpresa> empresa;
    if (fOpcoes.empresa) {
      empresa.emplace(*fOpcoes.empresa);
    }
    const TRelacaoEmpresa* pEmpresa = empresa ? &*empresa : nullptr;
    TFalhas falhas(*registro);

    fJanela.DefinirProgresso(0);
    TValidaChaveNFe validaChave(u"", fOpcoes.relogio);
    TRestauraCursor restaura(fJanela);

    if (const std::optional<std::string_view> sRecusa = TestarEntradas()) {
      registro->sInterrompido = std::string(*sRecusa);
      fResultado.fim = TFimOrganizacao::EntradaInvalida;
      return fResultado;
    }
    fJanela.DefinirStatus(std::string(textos::kOrganizando));
    fJanela.DefinirCursor(TCursor::crHourGlass);
    // The destination's index is read while the source is listed and its first entries
    // recognised: it is wanted only when the copies begin.
    TIndiceExecucao indice(fSistema, *registro, fsOrigem, fsDestino, fOpcoes.bSimular);
    std::future<void> indiceLido = std::async(std::launch::async, [&indice] { indice.Abrir(); });

    TListaCaminhos& sArquivos = registro->arquivos;
    ListarArquivos(fsOrigem, true, sArquivos, fSistema, fIdDestino);
    DeixarDeFora(sArquivos);
    std::shared_ptr<TArquivosZip> zip;
    std::vector<TEntradaFixa> fixas;
    if (fOpcoes.bZip) {
      // Only read, and kept in the result past the run: the caller's disk, not the run's.
      zip = std::make_shared<TArquivosZip>(fOpcoes.Sistema());
      fixas = AbrirArquivosZip(*registro, *zip);
    }
    fResultado.nListados = sArquivos.Count();
    fJanela.DefinirMaximo(Int32(sArquivos.Count()));

    registro->decisoes.assign(sArquivos.Count(), TDecisao{});
    Fixar(fixas, falhas);
    TFontesEntradas fontes(fSistema, *registro, zip.get());
    TReconhecimentoEntradas reconhecimento(*registro, falhas, fontes, fOpcoes.bConteudo,
                                           fOpcoes.nCopiasSimultaneas, !fOpcoes.bSimular, pEmpresa,
                                           assinaturas ? &*assinaturas : nullptr, fOpcoes.relogio);
    std::u16string sCnpj;
    if (const std::optional<std::string> sErro =
            AcharEmitente(reconhecimento, validaChave, sCnpj)) {
      fResultado.bNadaReconhecido =
          std::none_of(registro->decisoes.begin(), registro->decisoes.end(),
                       [](const TDecisao& d) { return d.tipo.has_value(); });
      registro->decisoes.clear();
      registro->sInterrompido = *sErro;
      fResultado.fim = TFimOrganizacao::EmitenteInvalido;
      fJanela.ShowMessage(*sErro);
      return fResultado;
    }
    if (empresa) {
      // The company's folder is named as its keys carry it; its received notes' beside.
      sCnpj = Utf8ParaUtf16(empresa->NaChave());
      registro->arvores.emplace_back(fsDestino, sCnpj);
      registro->arvores.emplace_back(fsDestino, sCnpj, textos::kPastaRecebidas);
      CriarPastasDoEmitente(falhas);
    } else if (!fOpcoes.bPorEmitente) {
      registro->arvores.emplace_back(fsDestino, sCnpj);
      CriarPastasDoEmitente(falhas);
    }
    // The check is of the run's issuer (the company), or of every issuer when each has its
    // folder.
    std::optional<TConferencia> conferencia;
    if (fOpcoes.bConferencia) {
      conferencia.emplace(
          [registro = fRegistro](std::uint32_t i) { return registro->TrechoChave(i); },
          fOpcoes.bPorEmitente && !empresa ? std::u16string() : sCnpj);
    }
    indiceLido.get();
    Decidir(reconhecimento, falhas, fontes, validaChave, conferencia ? &*conferencia : nullptr,
            pEmpresa, indice);
    indice.Concluir();
    fResultado.sIndice = indice.Linha();
    if (conferencia) {
      fResultado.conferencia = std::make_shared<const TConferenciaFeita>(conferencia->Concluir());
    }
    Concluir(falhas);
    if (zip) {
      zip->LiberarAbertos();
      fResultado.zip = std::move(zip);
    }
    return fResultado;
  }

 private:
  std::string_view Recusar(std::string_view sTexto) {
    fJanela.ShowMessage(std::string(sTexto));
    fJanela.DefinirStatus(std::string(sTexto));
    return sTexto;
  }

  // The text of the first input check that fails, shown in the box and the status line.
  std::optional<std::string_view> TestarEntradas() {
    if (fsOrigem.empty()) {
      return Recusar(textos::kInformeOrigem);
    }
    if (!fSistema.DiretorioExiste(fsOrigem)) {
      return Recusar(textos::kOrigemNaoExiste);
    }
    if (fsDestino.empty()) {
      return Recusar(textos::kInformeDestino);
    }
    if (!fSistema.DiretorioExiste(fsDestino)) {
      return Recusar(textos::kDestinoNaoExiste);
    }
    // The destination is never a source: listed again, its own copies would be passed over as
    // not recognised or, recognising by content, taken for sources (a numbered copy listed first
    // written over its plain-named sibling before that one is read). Its folder is left out of
    // the listing; being the source itself, it is refused when recognising by content, and
    // otherwise keeps the copies beside the sources, as ever.
    fIdDestino = IdDaPasta(fsDestino, fSistema);
    if (fIdDestino && IdDaPasta(fsOrigem, fSistema) == fIdDestino) {
      if (fOpcoes.bConteudo) {
        return Recusar(textos::kDestinoEhOrigem);
      }
      // Only the destination's index is left out: it is no document.
      fIdDestino = IdDaPasta(PastaDoIndice(fsDestino), fSistema);
    }
    return std::nullopt;
  }

  // Leaves the files this run's caller writes (the report, the check) out of its own listing,
  // should they lie in the source.
  void DeixarDeFora(TListaCaminhos& sArquivos) {
    DeixarDeFora(sArquivos, fOpcoes.sNaoListar);
    DeixarDeFora(sArquivos, fOpcoes.sNaoListarConferencia);
  }

  void DeixarDeFora(TListaCaminhos& sArquivos, const TCaminho& sNaoListar) {
    if (sNaoListar.empty()) {
      return;
    }
    const TTrechoCaminho sNome = NomeDoArquivo(sNaoListar);
    std::optional<std::size_t> iFora;
    for (std::size_t i = 0; i < sArquivos.Count() && !iFora; ++i) {
      if (NomeDoArquivo(sArquivos[i]) == sNome &&
          fSistema.MesmoArquivo(TCaminho(sArquivos[i]), sNaoListar)) {
        iFora = i;
      }
    }
    if (!iFora) {
      return;
    }
    TListaCaminhos sFiltrados;
    for (std::size_t i = 0; i < sArquivos.Count(); ++i) {
      if (i != *iFora) {
        sFiltrados.Acrescentar(sArquivos[i]);
      }
    }
    sArquivos = std::move(sFiltrados);
  }

  // The entries settled when listed: what they are stays; a failure is counted and listed.
  void Fixar(const std::vector<TEntradaFixa>& fixas, TFalhas& falhas) {
    for (const TEntradaFixa& fixa : fixas) {
      TDecisao& d = fRegistro->decisoes[fixa.iEntrada];
      d.bFixa = true;
      if (fixa.situacao == TSituacao::Falhou) {
        falhas.Falhar(fixa.iEntrada, fixa.sMotivo);
      } else {
        d.situacao = fixa.situacao;
        d.iMotivo = fRegistro->IndiceMotivo(fixa.sMotivo);
      }
    }
  }

  // The first recognised entry decides the issuer's folder for the whole run (sCnpj); the
  // message of its refusal, if it is refused. When nothing is recognised the validator still
  // holds the failure of its empty key. An inutilização, which has no key, names its issuer
  // itself. With a folder per issuer the first recognised entry decides nothing: the run stops
  // only when nothing is recognised, and so with a company, whose folder is known. What is
  // recognised here is kept: recognition runs once per entry.
  std::optional<std::string> AcharEmitente(TReconhecimentoEntradas& reconhecimento,
                                           TValidaChaveNFe& validaChave, std::u16string& sCnpj) {
    for (std::size_t i = 0; i < fRegistro->decisoes.size(); ++i) {
      fnReconhecidos = i + 1;
      reconhecimento.Reconhecer(i);
      if (!fRegistro->decisoes[i].tipo) {
        continue;
      }
      if (fOpcoes.bPorEmitente || fOpcoes.empresa) {
        return std::nullopt;
      }
      if (const TInutilizacaoXml* inutilizacao = fRegistro->Inutilizacao(i)) {
        sCnpj = Utf8ParaUtf16(inutilizacao->sEmitente);
        return std::nullopt;
      }
      try {
        validaChave.SetChave(fRegistro->Chave(i), fRegistro->decisoes[i].especie);
      } catch (const EConvertError& e) {
        return std::string(e.what());
      }
      break;
    }
    const TReturnBoolean resultado = validaChave.GetResultado();
    if (resultado.HasError) {
      return Utf16ParaUtf8(resultado.Mensage);
    }
    sCnpj = validaChave.Cnpj();
    return std::nullopt;
  }

  // Both model folders of the issuer, whichever models the files have.
  void CriarPastasDoEmitente(TFalhas& falhas) {
    if (fOpcoes.bSimular) {
      return;
    }
    const TArvoreDestino& arvore = fRegistro->arvores.front();
    for (const TCaminho* sPasta : {&arvore.PastaNFe(), &arvore.PastaNFCe()}) {
      if (!fSistema.DiretorioExiste(*sPasta)) {
        const TStatus status = fSistema.ForceDirectories(*sPasta);
        if (!status.bOk) {
          falhas.RegistrarPasta(*sPasta, status.sErro);
        }
      }
    }
  }

  // The second pass: every entry in listing order; the window is kept alive from the first
  // decision on. An entry whose key is refused moves neither the gauge nor the window.
  void Decidir(TReconhecimentoEntradas& reconhecimento, TFalhas& falhas, TFontesEntradas& fontes,
               TValidaChaveNFe& validaChave, TConferencia* conferencia,
               const TRelacaoEmpresa* empresa, TIndiceExecucao& indice) {
    TDecisaoEntradas decisao(*fRegistro, falhas, fSistema, fontes, validaChave,
                             fOpcoes.nCopiasSimultaneas, fOpcoes.bSimular, fsDestino,
                             fOpcoes.bPorEmitente, conferencia, empresa, &indice);
    const std::size_t nEntradas = fRegistro->decisoes.size();
    for (std::size_t I = 0; I < nEntradas; ++I) {
      if (Parado()) {
        Interromper(I);
        break;
      }
      if (I >= fnReconhecidos) {
        reconhecimento.Reconhecer(I);
      }
      if (fRegistro->decisoes[I].tipo &&
          !decisao.Decidir(static_cast<std::uint32_t>(I), reconhecimento.TomarGuardado(I),
                           reconhecimento.TomarDestinatario(I),
                           reconhecimento.TomarAssinatura(I))) {
        continue;
      }
      fJanela.DefinirProgresso(Int32(I + 1));
      fJanela.ProcessMessages();
    }
    decisao.Concluir();
  }

  bool Parado() const { return fOpcoes.parar != nullptr && fOpcoes.parar->load(); }

  // The entries from I on that were not settled when listed are left as they are, each
  // reported as stopped.
  void Interromper(std::size_t I) {
    fbInterrompida = true;
    const std::uint32_t iMotivo =
        fRegistro->IndiceMotivo(std::string(textos::kInterrompidoPeloUsuario));
    for (std::size_t J = I; J < fRegistro->decisoes.size(); ++J) {
      TDecisao& d = fRegistro->decisoes[J];
      if (!d.bFixa) {
        d.situacao = TSituacao::Interrompido;
        d.iMotivo = iMotivo;
        d.nNumero = 0;
      }
    }
  }

  // The counts, the status line and, when something failed, the box that lists it. For the
  // window the box also begins with the summary and the options, and comes whenever a document
  // was set aside (a bad key, another company's, a refused signature) or a preview ends.
  void Concluir(const TFalhas& falhas) {
    for (const TDecisao& d : fRegistro->decisoes) {
      ++fResultado.nPorSituacao[static_cast<std::size_t>(d.situacao)];
    }
    fResultado.nCopiados = fResultado.Contar(TSituacao::Copiado);
    fResultado.nFalhas = falhas.Falhas();
    if (fbInterrompida) {
      fJanela.DefinirStatus(std::string(textos::kOrganizacaoInterrompida));
    } else if (fOpcoes.bSimular) {
      fJanela.DefinirStatus(std::string(textos::kSimulacaoConcluida));
    } else if (falhas.Falhas() > 0) {
      fJanela.DefinirStatus(
          Formatar(textos::kConcluidaComFalhas, {std::to_string(falhas.Falhas())}));
    } else if (falhas.Recusadas() > 0) {
      fJanela.DefinirStatus(
          Formatar(textos::kConcluidaComRecusadas, {std::to_string(falhas.Recusadas())}));
    } else {
      fJanela.DefinirStatus(std::string(textos::kSucesso));
    }
    fResultado.fim = fbInterrompida        ? TFimOrganizacao::Interrompida
                     : falhas.Total() == 0 ? TFimOrganizacao::Sucesso
                                           : TFimOrganizacao::ComFalhas;
    if (!fOpcoes.bResumoNaCaixa) {
      if (falhas.Total() > 0) {
        fJanela.ShowMessage(falhas.Relatorio());
      }
      return;
    }
    const bool bPostos = fResultado.Contar(TSituacao::ChaveInvalida) > 0 ||
                         fResultado.Contar(TSituacao::DeOutraEmpresa) > 0;
    if (fOpcoes.bSimular || bPostos || falhas.Total() > 0) {
      std::string s = LinhaResumo(fResultado);
      if (!fResultado.sIndice.empty()) {
        s += "\n" + fResultado.sIndice;
      }
      if (const std::string sOpcoes = LinhaOpcoes(fOpcoes); !sOpcoes.empty()) {
        s += "\n" + sOpcoes;
      }
      if (falhas.Total() > 0) {
        s += "\n\n" + falhas.Relatorio();
      }
      fJanela.ShowMessage(s);
    }
  }

  const TCaminho& fsOrigem;
  const TCaminho& fsDestino;
  TJanelaOrganizacao& fJanela;
  // Whatever a document names, nothing is written outside the destination.
  TDiscoConfinado fDisco;
  TSistemaArquivos& fSistema;
  const TOpcoesOrganizacao& fOpcoes;
  TRegistroOrganizacao* fRegistro = nullptr;  // owned by fResultado
  std::size_t fnReconhecidos = 0;             // entries recognised by the first pass
  std::optional<TIdPasta> fIdDestino;         // left out of the listing
  bool fbInterrompida = false;
  TResultadoOrganizacao fResultado;
};

}  // namespace

TResultadoOrganizacao OrganizarArquivos(const TCaminho& sOrigem, const TCaminho& sDestino,
                                        TJanelaOrganizacao& janela,
                                        const TOpcoesOrganizacao& opcoes) {
  // The texts are copied first: a window that processes messages during the run may change
  // the fields they came from.
  const TCaminho sOrigemRun = sOrigem;
  const TCaminho sDestinoRun = sDestino;
  const TOpcoesOrganizacao opcoesRun = opcoes;
  return TOrganizacao(sOrigemRun, sDestinoRun, janela, opcoesRun).Executar();
}

}  // namespace ordivax
