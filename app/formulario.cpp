/*
 * Drives the main window's behaviour without touching a toolkit: clicks and menu choices enter
 * TLogicaFormulario, dialogs are reached through callbacks, and results go back through
 * TVisaoFormulario. A run takes the field texts and current options, calls OrganizarArquivos with
 * a TJanela that forwards progress to the view, then stores the record, numbering check and
 * archives that the save and EFD handlers work on later. Runs and readings dispatch window
 * messages while they work, so handlers can re-enter one another. A shared counter tracks that
 * nesting and holds back a requested close until the outermost one ends.
 */
#include "app/formulario.h"

#include <algorithm>
#include <exception>

#include "organize/cadeia_usuario.h"
#include "organize/efd_execucao.h"
#include "organize/notas_execucao.h"
#include "organize/relatorio.h"
#include "organize/saidas.h"
#include "validation/util_texto.h"

namespace ordivax {

// The search result is dereferenced without a check, which holds because kControles has an entry
// for each TIdControle. A new id needs its row in that table before anything looks it up.
const TControle& Controle(TIdControle id) {
  return *std::find_if(kControles.begin(), kControles.end(),
                       [id](const TControle& c) { return c.id == id; });
}

// The product is taken in 64 bits so that a large length cannot overflow. Adding half the divisor
// before the truncating division does the rounding: 31 at 120 DPI gives (3720 + 48) / 96 = 39, and
// -1 at 144 DPI gives -((144 + 48) / 96) = -2.
int Escalar(int nPixels, int iDpi) {
  // Rounded half away from zero, as the system's MulDiv does.
  const std::int64_t n = std::int64_t{nPixels} * iDpi;
  const std::int64_t d = formulario::kDpiProjeto;
  return static_cast<int>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

// Position and size are rounded separately, so a scaled right edge can differ by a pixel from the
// scaled original edge. Button1 at 144 DPI gets left 623 and width 47, ending at 670, while its
// edge at 446 would scale to 669.
TRetangulo Escalar(const TRetangulo& r, int iDpi) {
  return {Escalar(r.iLeft, iDpi), Escalar(r.iTop, iDpi), Escalar(r.iWidth, iDpi),
          Escalar(r.iHeight, iDpi)};
}

TCaminho CaminhoDoCampo(std::u16string_view sTexto) {
#ifdef _WIN32
  // Each UTF-16 unit is copied as it is, so even an unpaired surrogate in a Windows file name
  // survives.
  return TCaminho(sTexto.begin(), sTexto.end());
#else
  return CaminhoDeUtf8(Utf16ParaUtf8(sTexto));
#endif
}

void TModeloGauge::SetMaxValue(std::int32_t nMaximo) {
  // A negative maximum becomes 0. The maximum has to be settled first, since the next line lowers
  // the progress to it.
  fnMaximo = std::max(nMaximo, 0);
  fnProgresso = std::min(fnProgresso, fnMaximo);
}

void TModeloGauge::SetProgress(std::int32_t nProgresso) {
  // std::clamp needs its lower bound not to exceed the upper one; SetMaxValue guarantees that by
  // never storing a negative maximum.
  fnProgresso = std::clamp(nProgresso, 0, fnMaximo);
}

int TModeloGauge::Percentual() const {
  if (fnMaximo <= 0) {
    return 0;
  }
  // Widened to 64 bits because the progress times 100 can exceed 32 bits. The division truncates,
  // so 2 of 3 shows 66 and 100 appears only when the progress reaches the maximum.
  return static_cast<int>(std::int64_t{fnProgresso} * 100 / fnMaximo);
}

int TModeloGauge::LarguraPreenchida(int nLargura) const {
  if (fnMaximo <= 0) {
    return 0;
  }
  // Truncated like the percentage: a bar 442 wide at 1 of 3 fills 147 pixels, and the full width
  // is reached only at the maximum.
  return static_cast<int>(std::int64_t{nLargura} * fnProgresso / fnMaximo);
}

std::string TModeloGauge::Texto() const {
  return std::to_string(Percentual()) + "%";
}

// The six window operations of the run, carried out on the view.
class TLogicaFormulario::TJanela : public TJanelaOrganizacao {
 public:
  explicit TJanela(TLogicaFormulario& logica) : fLogica(logica) {}

  void ShowMessage(const std::string& sTexto) override { fLogica.fVisao.MostrarMensagem(sTexto); }
  void DefinirStatus(const std::string& sTexto) override { fLogica.fVisao.DefinirStatus(sTexto); }
  void DefinirMaximo(std::int32_t nMaximo) override { fLogica.fVisao.DefinirMaximo(nMaximo); }
  void DefinirProgresso(std::int32_t nPosicao) override {
    fLogica.fVisao.DefinirProgresso(nPosicao);
  }
  // Goes through the logic rather than straight to the view, so that repeated requests for the
  // same cursor are dropped there.
  void DefinirCursor(TCursor cursor) override { fLogica.DefinirCursor(cursor); }
  // Any handler of the window may run inside this call, including one that starts another run or
  // asks to close. State read after it may have changed.
  void ProcessMessages() override { fLogica.fVisao.ProcessarMensagens(); }

 private:
  TLogicaFormulario& fLogica;
};

TLogicaFormulario::TLogicaFormulario(TVisaoFormulario& visao, TSeletorPasta seletor)
    : fVisao(visao), fSeletor(std::move(seletor)) {}

// Exceptions from the work end here, so the statements after a call to this method still run. The
// handlers that count themselves in fnExecucoes rely on that to lower the counter after a failure.
void TLogicaFormulario::ExecutarProtegido(const std::function<void()>& trabalho) {
  try {
    trabalho();
  } catch (const std::exception& e) {
    fVisao.MostrarErro(e.what());
  } catch (...) {
    fVisao.MostrarErro(textos_janela::kErroDesconhecido);
  }
}

// A chooser that was never set counts as a cancelled choice, so it empties the field too.
void TLogicaFormulario::SelecionarPasta(TCampo campo, const char* sTitulo) {
  ExecutarProtegido([&] {
    // The field's text is not offered to the chooser, and a cancelled choice empties it.
    const std::u16string sEscolhida = fSeletor ? fSeletor(Utf8ParaUtf16(sTitulo)) : u"";
    fVisao.DefinirTextoDoCampo(campo, sEscolhida);
  });
}

void TLogicaFormulario::Button1Click() {
  SelecionarPasta(TCampo::Origem, textos_janela::kSelecionarEntrada);
}

void TLogicaFormulario::Button3Click() {
  SelecionarPasta(TCampo::Destino, textos_janela::kSelecionarSaida);
}

void TLogicaFormulario::Button2Click() {
  Executar(false);
}

void TLogicaFormulario::Simular() {
  Executar(true);
}

void TLogicaFormulario::SalvarRelatorio() {
  if (!fUltimoRegistro) {
    return;
  }
  Salvar(textos_janela::kTituloSalvarRelatorio, textos_janela::kFiltroRelatorio,
         textos_janela::kSugestaoRelatorio, textos_janela::kRelatorioNaoGravado,
         [&] { return TextoRelatorio(*fUltimoRegistro); });
}

void TLogicaFormulario::SalvarConferencia() {
  if (!fUltimoRegistro) {
    return;
  }
  Salvar(textos_janela::kTituloSalvarConferencia, textos_janela::kFiltroConferencia,
         textos_janela::kSugestaoConferencia, textos_janela::kConferenciaNaoGravada, [&] {
           // The last run may have left no numbering check; an empty one is then written instead
           // of dereferencing null.
           return TextoConferencia(fUltimaConferencia ? *fUltimaConferencia : TConferenciaFeita{});
         });
}

void TLogicaFormulario::SalvarNotas() {
  if (!fUltimoRegistro) {
    return;
  }
  // Counted as a run although it only reads, so that PodeFechar refuses to close the window while
  // the dialog is open or the notes are being read.
  ++fnExecucoes;
  ExecutarProtegido([&] {
    const std::u16string sArquivo =
        fSeletorRelatorio
            ? fSeletorRelatorio(Utf8ParaUtf16(textos_janela::kTituloSalvarNotas),
                                {textos_janela::kFiltroPlanilha, textos_janela::kFiltroCsv},
                                Sugestao(textos_janela::kSugestaoNotas))
            : u"";
    // The refusal is tested before any work starts, and Recusada has already shown the reason when
    // it returns true.
    if (sArquivo.empty() || Recusada(sArquivo, textos_janela::kNotasNaoGravadas, true)) {
      return;
    }
    // What this reading works on stays even if a run started from the window meanwhile (its
    // messages are handled) replaces the last run.
    TResultadoOrganizacao ultimo;
    // Copying the shared pointers keeps the record and the archives alive for the whole reading,
    // whatever fUltimoRegistro and fUltimoZip point to by then.
    ultimo.registro = fUltimoRegistro;
    ultimo.zip = fUltimoZip;
    TJanela janela(*this);
    fVisao.DefinirStatus(textos_janela::kLendoNotas);
    janela.DefinirCursor(TCursor::crHourGlass);
    TOpcoesNotas opcoes;
    opcoes.sistema = &fOpcoes.Sistema();
    opcoes.nSimultaneas = fOpcoes.nCopiasSimultaneas;
    TStatus status;
    try {
      status = GravarNotas(ultimo, CaminhoDoCampo(sArquivo), janela, opcoes);
    } catch (...) {
      janela.DefinirCursor(TCursor::crDefault);
      throw;
    }
    janela.DefinirCursor(TCursor::crDefault);
    if (status.bOk) {
      fVisao.DefinirStatus(textos_janela::kNotasGravadas);
    } else {
      // Removes the "reading" text set above, which would otherwise stay on the status line after
      // the failure.
      fVisao.DefinirStatus(std::string());
      fVisao.MostrarErro(textos_janela::kNotasNaoGravadas + status.sErro);
    }
  });
  --fnExecucoes;
  // Only the outermost handler finds the counter at 0. The flag is cleared before the view is told
  // to close, so one deferred request leads to one close.
  if (fnExecucoes == 0 && fbFecharAoTerminar) {
    fbFecharAoTerminar = false;
    fVisao.FecharAgora();
  }
}

void TLogicaFormulario::ConferirEfd() {
  if (!fUltimoRegistro) {
    return;
  }
  ++fnExecucoes;
  ExecutarProtegido([&] {
    const std::vector<std::u16string> efds =
        fSeletorEfd ? fSeletorEfd(Utf8ParaUtf16(textos_janela::kTituloEscolherEfd),
                                  {textos_janela::kFiltroEfd})
                    : std::vector<std::u16string>();
    // Cancelling either dialog leaves before the status line or the cursor has been touched.
    if (efds.empty()) {
      return;
    }
    const std::u16string sArquivo =
        fSeletorRelatorio
            ? fSeletorRelatorio(Utf8ParaUtf16(textos_janela::kTituloSalvarConferenciaEfd),
                                {textos_janela::kFiltroPlanilha, textos_janela::kFiltroCsv},
                                Sugestao(textos_janela::kSugestaoConferenciaEfd))
            : u"";
    if (sArquivo.empty()) {
      return;
    }
    std::vector<TSaida> saidas;
    // One chosen name can stand for several output files, so each of them is checked against the
    // last run's origin and destination before anything is written.
    for (const TCaminho& s : ArquivosDaConferenciaEfd(CaminhoDoCampo(sArquivo))) {
      saidas.push_back({s, {}});
    }
    if (const std::optional<TRecusaSaida> recusa = RecusarSaidas(
            saidas, fUltimoRegistro->sOrigem, fUltimoRegistro->sDestino, fOpcoes.Sistema())) {
      fVisao.MostrarErro(textos_janela::kConferenciaEfdNaoGravada + recusa->sMotivo);
      return;
    }
    TResultadoOrganizacao ultimo;
    ultimo.registro = fUltimoRegistro;
    ultimo.zip = fUltimoZip;
    // Taken now, together with the record, because a run started during the reading would
    // overwrite the member and the box would then describe the wrong run.
    const bool bPeloConteudo = fbUltimoPeloConteudo;
    std::vector<TCaminho> caminhos;
    for (const std::u16string& s : efds) {
      caminhos.push_back(CaminhoDoCampo(s));
    }
    TJanela janela(*this);
    fVisao.DefinirStatus(textos_janela::kConferindoEfd);
    janela.DefinirCursor(TCursor::crHourGlass);
    TOpcoesNotas opcoes;
    opcoes.sistema = &fOpcoes.Sistema();
    opcoes.nSimultaneas = fOpcoes.nCopiasSimultaneas;
    TResultadoEfd r;
    try {
      r = GravarConferenciaEfd(ultimo, caminhos, CaminhoDoCampo(sArquivo), janela, opcoes);
    } catch (...) {
      janela.DefinirCursor(TCursor::crDefault);
      throw;
    }
    janela.DefinirCursor(TCursor::crDefault);
    if (!r.status.bOk) {
      fVisao.DefinirStatus(std::string());
      fVisao.MostrarErro(textos_janela::kConferenciaEfdNaoGravada + r.status.sErro);
      return;
    }
    // The same line serves as the status text and as the first line of the box; the warnings are
    // appended only after the status has been set.
    std::string sCaixa = LinhaConferenciaEfd(r.nDivergencias);
    sCaixa.push_back('.');
    fVisao.DefinirStatus(sCaixa);
    // The box: the count, what could not be read (the first lines of it), a run by name only.
    constexpr std::size_t kAvisosNaCaixa = 10;
    for (std::size_t i = 0; i < r.avisos.size() && i < kAvisosNaCaixa; ++i) {
      sCaixa.push_back('\n');
      sCaixa.append(r.avisos[i]);
    }
    // With 12 warnings the box lists the first 10 and this line reports the other 2; with exactly
    // 10 it is not added.
    if (r.avisos.size() > kAvisosNaCaixa) {
      sCaixa.push_back('\n');
      sCaixa.append(
          Formatar(textos_janela::kMaisAvisos, {std::to_string(r.avisos.size() - kAvisosNaCaixa)}));
    }
    if (!bPeloConteudo) {
      sCaixa.append("\n\n");
      sCaixa.append(textos_janela::kEfdSoPeloNome);
    }
    fVisao.MostrarMensagem(sCaixa);
  });
  --fnExecucoes;
  if (fnExecucoes == 0 && fbFecharAoTerminar) {
    fbFecharAoTerminar = false;
    fVisao.FecharAgora();
  }
}

// Searches from the end, so parentheses earlier in the description do no harm. In "X (*.csv)" the
// marks are at 2 and 8, and the 4 characters from position 4 are ".csv". The test j < i + 2 keeps
// the unsigned length from wrapping around when the last ')' comes before the mark.
std::string_view ExtensaoDoFiltro(std::string_view sFiltro) {
  const std::size_t i = sFiltro.rfind("(*");
  const std::size_t j = sFiltro.rfind(')');
  if (i == std::string_view::npos || j == std::string_view::npos || j < i + 2) {
    return {};
  }
  return sFiltro.substr(i + 2, j - i - 2);
}

// Needs a last run: fUltimoRegistro is dereferenced unchecked, and the public handlers return
// early while it is null. With bPlanilha the chosen name is expanded to the files the notes
// workbook would produce; otherwise it is the single output.
bool TLogicaFormulario::Recusada(const std::u16string& sArquivo, const char* sNaoGravado,
                                 bool bPlanilha) {
  std::vector<TSaida> saidas;
  if (bPlanilha) {
    for (const TCaminho& s : ArquivosDaPlanilhaDeNotas(CaminhoDoCampo(sArquivo))) {
      saidas.push_back({s, {}});
    }
  } else {
    saidas.push_back({CaminhoDoCampo(sArquivo), {}});
  }
  const std::optional<TRecusaSaida> recusa =
      RecusarSaidas(saidas, fUltimoRegistro->sOrigem, fUltimoRegistro->sDestino, fOpcoes.Sistema());
  if (recusa) {
    fVisao.MostrarErro(sNaoGravado + recusa->sMotivo);
  }
  return recusa.has_value();
}

std::u16string TLogicaFormulario::Sugestao(std::string_view sNome) {
  std::u16string sPasta = fVisao.TextoDoCampo(TCampo::Destino);
  // Without an existing destination folder only the bare name is offered, leaving the starting
  // folder to the dialog.
  if (sPasta.empty() || !fOpcoes.Sistema().DiretorioExiste(CaminhoDoCampo(sPasta))) {
    return Utf8ParaUtf16(sNome);
  }
#ifdef _WIN32
  constexpr std::u16string_view kSeparadores = u"\\/";
#else
  constexpr std::u16string_view kSeparadores = u"/";
#endif
  // A separator is added only where the text lacks one, so a root such as "/" does not get a
  // second. On Windows either slash counts as already present.
  if (kSeparadores.find(sPasta.back()) == std::u16string_view::npos) {
    sPasta.push_back(static_cast<char16_t>(kSeparador));
  }
  return sPasta + Utf8ParaUtf16(sNome);
}

// Shared by the report and the numbering check. The content comes as a function so that it is
// built only once a file has been chosen and accepted; a cancelled dialog costs nothing.
void TLogicaFormulario::Salvar(const char* sTitulo, const char* sFiltro, std::string_view sNome,
                               const char* sNaoGravado, const std::function<std::string()>& texto) {
  ExecutarProtegido([&] {
    const std::u16string sArquivo =
        fSeletorRelatorio ? fSeletorRelatorio(Utf8ParaUtf16(sTitulo), {sFiltro}, Sugestao(sNome))
                          : u"";
    if (sArquivo.empty() || Recusada(sArquivo, sNaoGravado, false)) {
      return;
    }
    const TStatus status = fOpcoes.Sistema().GravarArquivo(CaminhoDoCampo(sArquivo), texto());
    if (!status.bOk) {
      fVisao.MostrarErro(sNaoGravado + status.sErro);
    }
  });
}

void TLogicaFormulario::Soltar(TCampo campo, const std::vector<std::u16string>& itens) {
  // Only the first item matters; an empty list or an empty first path leaves the field as it was.
  if (itens.empty() || itens.front().empty()) {
    return;
  }
  ExecutarProtegido([&] {
    // A folder as it came; a file, its folder: what precedes its name.
    const std::u16string& sItem = itens.front();
    if (fOpcoes.Sistema().DiretorioExiste(CaminhoDoCampo(sItem))) {
      fVisao.DefinirTextoDoCampo(campo, sItem);
      return;
    }
#ifdef _WIN32
    const std::size_t iBarra = sItem.find_last_of(u"\\/");
#else
    const std::size_t iBarra = sItem.find_last_of(u'/');
#endif
    // An item with no separator has no folder part to take, so the field keeps its text.
    if (iBarra != std::u16string::npos) {
      // A file at a root keeps the root's separator ("C:\", "/").
      const bool bRaiz = iBarra == 0 || (iBarra == 2 && sItem[1] == u':');
      // "/x/a.xml" gives "/x", while "/a.xml" gives "/" and "C:\a.xml" gives "C:\": cutting the
      // separator there would leave an empty text or a bare drive.
      fVisao.DefinirTextoDoCampo(campo, sItem.substr(0, bRaiz ? iBarra + 1 : iBarra));
    }
  });
}

// There is no default label, so a compiler can warn when a new item is left out. The last item
// breaks out to the final return, which gives every path a value.
const char* TextoDoItem(TItemMarcavel item) {
  switch (item) {
    case TItemMarcavel::Conteudo:
      return textos_janela::kMenuConteudo;
    case TItemMarcavel::Zip:
      return textos_janela::kMenuZip;
    case TItemMarcavel::PorEmitente:
      return textos_janela::kMenuPorEmitente;
    case TItemMarcavel::Assinaturas:
      break;
  }
  return textos_janela::kMenuAssinaturas;
}

// These strings are the keys of the stored settings. Changing one makes the value kept under the
// old name unreachable.
const char* NomeDaPreferencia(TItemMarcavel item) {
  switch (item) {
    case TItemMarcavel::Conteudo:
      return "ReconhecerConteudo";
    case TItemMarcavel::Zip:
      return "AbrirZip";
    case TItemMarcavel::PorEmitente:
      return "UmaPastaPorEmitente";
    case TItemMarcavel::Assinaturas:
      break;
  }
  return "ConferirAssinaturas";
}

// Replaces the whole remembered state: with null, every item is off and both the company and the
// authorities are cleared. The authorities are read through fOpcoes.Sistema(), so options that
// replace the disk must be set before this call to take effect here.
void TLogicaFormulario::DefinirPreferencias(TPreferencias* preferencias) {
  fPreferencias = preferencias;
  for (TItemMarcavel item : kItensMarcaveis) {
    fMarcados[static_cast<std::size_t>(item)] =
        fPreferencias != nullptr && fPreferencias->Ler(item);
  }
  // A company kept that is no longer valid (edited by hand) is none.
  fEmpresa.reset();
  if (fPreferencias != nullptr) {
    const std::string sEmpresa = fPreferencias->LerEmpresa();
    std::string sErro;
    if (!sEmpresa.empty()) {
      fEmpresa = LerEmpresa(sEmpresa, sErro);
    }
  }
  // The user's authorities as kept; a file gone or unreadable since leaves the built-in ones
  // (its name stays in the item, and the next runs say which authorities they did not know).
  fCadeia.reset();
  fsCadeia = fPreferencias != nullptr ? fPreferencias->LerCadeia() : std::string();
  // A failed load leaves fCadeia null while fsCadeia keeps the path; Executar then falls back to
  // the authorities in fOpcoes.
  if (!fsCadeia.empty()) {
    TCadeiaCarregada carregada = CarregarCadeia({CaminhoDeUtf8(fsCadeia)}, fOpcoes.Sistema());
    if (carregada.sErro.empty()) {
      fCadeia = std::move(carregada.cadeia);
    }
  }
}

std::string TLogicaFormulario::TextoMenuCadeia() const {
  if (fsCadeia.empty()) {
    return textos_janela::kMenuCadeia;
  }
  // Only the file's name goes into the menu text, not its whole path.
  return Formatar(textos_janela::kMenuCadeiaDefinida,
                  {Utf8DeCaminho(NomeDoArquivo(CaminhoDeUtf8(fsCadeia)))});
}

void TLogicaFormulario::PerguntarCadeia() {
  ExecutarProtegido([&] {
    if (!fPergunta) {
      return;
    }
    const std::optional<std::u16string> sResposta =
        fPergunta(Utf8ParaUtf16(textos_janela::kTituloCadeia),
                  Utf8ParaUtf16(textos_janela::kPerguntaCadeia), Utf8ParaUtf16(fsCadeia));
    if (!sResposta) {
      return;  // cancelled: as it was
    }
    const std::string sTexto = Utf16ParaUtf8(*sResposta);
    // Spaces and tabs alone count as empty, which removes the user's authorities.
    if (sTexto.find_first_not_of(" \t") == std::string::npos) {
      fsCadeia.clear();
      fCadeia.reset();
    } else {
      TCadeiaCarregada carregada = CarregarCadeia({CaminhoDeUtf8(sTexto)}, fOpcoes.Sistema());
      // Loaded into a local first, so a refusal returns with the path, the authorities and the
      // stored setting all unchanged.
      if (!carregada.sErro.empty()) {
        fVisao.MostrarErro(carregada.sErro);
        return;
      }
      fsCadeia = sTexto;
      fCadeia = std::move(carregada.cadeia);
      fVisao.MostrarMensagem(Formatar(textos_janela::kCadeiaAcrescentada,
                                      {std::to_string(carregada.nCertificados), sTexto}));
    }
    // Reached after a removal as well as after a successful load; a removal stores the empty
    // string, which reads back as none.
    if (fPreferencias != nullptr) {
      fPreferencias->GravarCadeia(fsCadeia);
    }
  });
}

std::string TLogicaFormulario::TextoMenuEmpresa() const {
  return fEmpresa ? Formatar(textos_janela::kMenuEmpresaDefinida, {fEmpresa->Formatada()})
                  : std::string(textos_janela::kMenuEmpresa);
}

void TLogicaFormulario::PerguntarEmpresa() {
  ExecutarProtegido([&] {
    if (!fPergunta) {
      return;
    }
    // After an error the dialog comes back with what was typed, to be mended.
    std::u16string sInicial = fEmpresa ? Utf8ParaUtf16(fEmpresa->Formatada()) : std::u16string();
    // Left in three ways: cancelling returns without storing anything, while a blank answer and a
    // valid number break out to the write below.
    for (;;) {
      const std::optional<std::u16string> sResposta =
          fPergunta(Utf8ParaUtf16(textos_janela::kTituloEmpresa),
                    Utf8ParaUtf16(textos_janela::kPerguntaEmpresa), sInicial);
      if (!sResposta) {
        return;  // cancelled: as it was
      }
      const std::string sTexto = Utf16ParaUtf8(*sResposta);
      if (sTexto.find_first_not_of(" \t") == std::string::npos) {
        fEmpresa.reset();
        break;
      }
      std::string sErro;
      std::optional<TEmpresa> empresa = LerEmpresa(sTexto, sErro);
      if (empresa) {
        fEmpresa = std::move(empresa);
        break;
      }
      fVisao.MostrarErro(sErro);
      sInicial = *sResposta;
    }
    if (fPreferencias != nullptr) {
      // The bare number is stored, not the formatted text shown in the dialog and the menu; an
      // empty string records that there is no company.
      fPreferencias->GravarEmpresa(fEmpresa ? fEmpresa->sNumero : std::string());
    }
  });
}

void TLogicaFormulario::Alternar(TItemMarcavel item) {
  // The enumerator's value is the index, so the values of TItemMarcavel must stay within the size
  // of kItensMarcaveis, from 0 to 3 at present.
  bool& bMarcado = fMarcados[static_cast<std::size_t>(item)];
  bMarcado = !bMarcado;
  if (fPreferencias != nullptr) {
    fPreferencias->Gravar(item, bMarcado);
  }
}

// Common path of the real run and the preview, which differ only in bSimular. It may be entered
// again while an earlier call is still inside OrganizarArquivos.
void TLogicaFormulario::Executar(bool bSimular) {
  ++fnExecucoes;
  ExecutarProtegido([&] {
    // The texts are taken before the run lets the window handle anything.
    const TCaminho sOrigem = CaminhoDoCampo(fVisao.TextoDoCampo(TCampo::Origem));
    const TCaminho sDestino = CaminhoDoCampo(fVisao.TextoDoCampo(TCampo::Destino));
    TJanela janela(*this);
    // The run works on its own copy, so a menu item toggled or a company changed while messages
    // are handled affects the next run, not this one.
    TOpcoesOrganizacao opcoes = fOpcoes;
    opcoes.bSimular = bSimular;
    opcoes.bConteudo = Marcado(TItemMarcavel::Conteudo);
    opcoes.bZip = Marcado(TItemMarcavel::Zip);
    opcoes.bPorEmitente = Marcado(TItemMarcavel::PorEmitente);
    opcoes.bAssinaturas = Marcado(TItemMarcavel::Assinaturas);
    opcoes.empresa = fEmpresa;
    // The user's authorities take precedence; without them, whatever the base options carry is
    // used.
    opcoes.cadeia = fCadeia ? fCadeia : fOpcoes.cadeia;
    // The check is made with every run: "Salvar conferência…" may ask for it afterwards.
    opcoes.bConferencia = true;
    opcoes.bResumoNaCaixa = true;
    const TResultadoOrganizacao r = OrganizarArquivos(sOrigem, sDestino, janela, opcoes);
    // Stored only after the run has returned, so a run that throws leaves the previous results
    // available for saving. When runs nest, the inner one stores first and the outer one then
    // overwrites it, because it finishes last.
    fUltimoRegistro = r.registro;
    // Read from the run's own options, since the menu item may have been toggled while the run was
    // going on.
    fbUltimoPeloConteudo = opcoes.bConteudo;
    fUltimaConferencia = r.conferencia;
    fUltimoZip = r.zip;
    fsUltimoResumo = LinhaResumo(r);
    // The destination's index, when it was set aside or not written, says so below the counts.
    fVisao.DefinirDicaStatus(r.sIndice.empty() ? fsUltimoResumo
                                               : fsUltimoResumo + "\n" + r.sIndice);
  });
  // Outside the protected work, so it matches the increment even when the run failed.
  --fnExecucoes;
  if (fnExecucoes == 0 && fbFecharAoTerminar) {
    fbFecharAoTerminar = false;
    fVisao.FecharAgora();
  }
}

// Besides answering, a refusal records the request; the handler that brings fnExecucoes back to 0
// carries it out through FecharAgora.
bool TLogicaFormulario::PodeFechar() {
  if (fnExecucoes > 0) {
    // A run under way is not stopped: the window closes once it is over.
    fbFecharAoTerminar = true;
    return false;
  }
  return true;
}

// The view hears only of changes: busy, busy, normal leads to two calls. As no depth is kept, a
// nested run that ends with the normal cursor also ends the outer run's busy cursor.
void TLogicaFormulario::DefinirCursor(TCursor cursor) {
  const bool bOcupado = cursor == TCursor::crHourGlass;
  if (bOcupado != fbCursorOcupado) {
    fbCursorOcupado = bOcupado;
    fVisao.AplicarCursor(bOcupado);
  }
}

}  // namespace ordivax
