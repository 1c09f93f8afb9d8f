// The main window as data and behaviour, without a toolkit: the control table (names, kinds,
// geometry at 96 DPI, texts, tab order), the gauge's model and the logic of the three handlers.
// The Qt window and the native Windows window both build themselves from this table and hand
// their clicks to TLogicaFormulario; each only creates, scales and binds its controls.
//
// Nothing here throws on its own: an exception that escapes a handler's work is caught by
// TLogicaFormulario and shown through the view's error box.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/textos_janela.h"
#include "disco/caminho.h"
#include "organize/janela_organizacao.h"
#include "organize/organizar_arquivos.h"
#include "validation/empresa.h"

namespace ordivax {

enum class TTipoControle { Rotulo, Campo, Botao, Gauge };

enum class TIdControle { Label1, Label2, Label3, Gauge1, Edit1, Button1, Button2, Edit2, Button3 };

struct TRetangulo {
  int iLeft = 0;
  int iTop = 0;
  int iWidth = 0;
  int iHeight = 0;
  bool operator==(const TRetangulo&) const = default;
};

struct TControle {
  TIdControle id;
  const char* sNome;
  TTipoControle tipo;
  TRetangulo r;        // in pixels at 96 DPI, relative to the client area
  const char* sTexto;  // caption or initial text, UTF-8
  int iOrdemTab;       // -1: takes no focus
};

// The window itself, at 96 DPI.
namespace formulario {
inline constexpr int kDpiProjeto = 96;
inline constexpr int kLarguraCliente = 448;
inline constexpr int kAlturaCliente = 169;
inline constexpr const char* kFonte = "Tahoma";
inline constexpr const char* kTitulo = textos_janela::kTitulo;
inline constexpr int kAlturaFonte = 13;  // character height in pixels
}  // namespace formulario

// The nine controls in the order in which they are created (top of the stored layout first).
// The tab order runs Edit1, Button1, Button2, Edit2, Button3: "Converter" comes before the
// destination field.
inline constexpr std::array<TControle, 9> kControles = {{
    {TIdControle::Label1, "Label1", TTipoControle::Rotulo, {0, 153, 448, 16}, "", -1},
    {TIdControle::Label2,
     "Label2",
     TTipoControle::Rotulo,
     {4, 0, 95, 16},
     textos_janela::kPastaOrigem,
     -1},
    {TIdControle::Label3,
     "Label3",
     TTipoControle::Rotulo,
     {4, 41, 95, 16},
     textos_janela::kPastaDestino,
     -1},
    {TIdControle::Gauge1, "Gauge1", TTipoControle::Gauge, {4, 113, 442, 34}, "", -1},
    {TIdControle::Edit1, "Edit1", TTipoControle::Campo, {4, 17, 411, 24}, "", 0},
    {TIdControle::Button1,
     "Button1",
     TTipoControle::Botao,
     {415, 17, 31, 24},
     textos_janela::kReticencias,
     1},
    {TIdControle::Button2,
     "Button2",
     TTipoControle::Botao,
     {184, 86, 75, 25},
     textos_janela::kConverter,
     2},
    {TIdControle::Edit2, "Edit2", TTipoControle::Campo, {4, 58, 411, 24}, "", 3},
    {TIdControle::Button3,
     "Button3",
     TTipoControle::Botao,
     {415, 58, 31, 24},
     textos_janela::kReticencias,
     4},
}};

const TControle& Controle(TIdControle id);

// A length at 96 DPI scaled to another DPI, rounded to the nearest pixel.
int Escalar(int nPixels, int iDpi);
TRetangulo Escalar(const TRetangulo& r, int iDpi);

// The folder texts taken from the fields are paths exactly as typed (UTF-16 on Windows, UTF-8
// bytes elsewhere): nothing trimmed, no separator added or removed.
TCaminho CaminhoDoCampo(std::u16string_view sTexto);

// The gauge: minimum 0, a maximum and a position kept within 0 and the maximum; it shows the
// completed share as a whole percentage (0 while the maximum is 0).
class TModeloGauge {
 public:
  std::int32_t MaxValue() const { return fnMaximo; }
  std::int32_t Progress() const { return fnProgresso; }
  // A progress above the new maximum is lowered to it.
  void SetMaxValue(std::int32_t nMaximo);
  void SetProgress(std::int32_t nProgresso);
  int Percentual() const;
  // The width of the filled part of a bar nLargura pixels wide.
  int LarguraPreenchida(int nLargura) const;
  // "NN%".
  std::string Texto() const;

 private:
  std::int32_t fnMaximo = 100;
  std::int32_t fnProgresso = 0;
};

enum class TCampo { Origem, Destino };

// What a toolkit's window does for the shared logic. Texts are UTF-8 except the fields', which
// are UTF-16 so that any path typed reaches the run unchanged.
class TVisaoFormulario {
 public:
  virtual ~TVisaoFormulario() = default;
  virtual std::u16string TextoDoCampo(TCampo campo) = 0;
  virtual void DefinirTextoDoCampo(TCampo campo, std::u16string_view sTexto) = 0;
  // Label1.
  virtual void DefinirStatus(const std::string& sTexto) = 0;
  // The gauge's maximum and position (see TModeloGauge); the bar is redrawn at once.
  virtual void DefinirMaximo(std::int32_t nMaximo) = 0;
  virtual void DefinirProgresso(std::int32_t nPosicao) = 0;
  // Modal box with the text, one OK button, no icon, captioned with the application's title.
  virtual void MostrarMensagem(const std::string& sTexto) = 0;
  // Modal error box with the text, captioned with the application's title.
  virtual void MostrarErro(const std::string& sTexto) = 0;
  // The application-wide cursor: busy or normal.
  virtual void AplicarCursor(bool bOcupado) = 0;
  // Dispatches every pending message of the thread, then returns.
  virtual void ProcessarMensagens() = 0;
  // Closes the window now (the close that was deferred until the end of the runs).
  virtual void FecharAgora() = 0;
  // The status line's tooltip: the summary of the last run or preview.
  virtual void DefinirDicaStatus(const std::string& sTexto) = 0;
};

// The folder chooser: the chosen folder's path, or empty on cancel or when it cannot open.
using TSeletorPasta = std::function<std::u16string(std::u16string_view sTitulo)>;
// The save dialog: the file's path, or empty on cancel. filtros are the kinds of file offered,
// "Descrição (*.ext)", the first chosen at first; a name typed without an extension gets the
// chosen kind's. sSugestao is the path it opens with: a name, in the destination folder when
// that is one.
using TFiltrosArquivo = std::vector<std::string_view>;
using TSeletorArquivo = std::function<std::u16string(
    std::u16string_view sTitulo, const TFiltrosArquivo& filtros, std::u16string_view sSugestao)>;

// The open dialog of one or several existing files of the kinds filtros offers: their paths, or
// none on cancel.
using TSeletorArquivosAbrir = std::function<std::vector<std::u16string>(
    std::u16string_view sTitulo, const TFiltrosArquivo& filtros)>;

// The extension of a filter "Descrição (*.ext)": ".ext"; empty when it names none.
std::string_view ExtensaoDoFiltro(std::string_view sFiltro);

// The check items of the context menu (and of the Windows system menu), in the menu's order:
// each turns an option of the next runs on or off and is remembered between sessions.
enum class TItemMarcavel : std::uint8_t {
  Conteudo,     // "Reconhecer também pelo conteúdo do XML"
  Zip,          // "Abrir também arquivos .zip"
  PorEmitente,  // "Uma pasta para cada emitente"
  Assinaturas,  // "Conferir as assinaturas"
};
inline constexpr std::array<TItemMarcavel, 4> kItensMarcaveis = {
    TItemMarcavel::Conteudo, TItemMarcavel::Zip, TItemMarcavel::PorEmitente,
    TItemMarcavel::Assinaturas};
// The item's text in the menus.
const char* TextoDoItem(TItemMarcavel item);
// The name under which the item is kept: "ReconhecerConteudo", "AbrirZip",
// "UmaPastaPorEmitente", "ConferirAssinaturas".
const char* NomeDaPreferencia(TItemMarcavel item);

// Where the window keeps its settings between sessions: Qt's settings on Linux, the registry
// under HKEY_CURRENT_USER\Software\Ordivax on Windows. A setting that cannot be read is off;
// one that cannot be written is kept for this session only.
class TPreferencias {
 public:
  virtual ~TPreferencias() = default;
  virtual bool Ler(TItemMarcavel item) = 0;
  virtual void Gravar(TItemMarcavel item, bool bMarcado) = 0;
  // The company's CNPJ or CPF, as kept ("Empresa"); empty when there is none.
  virtual std::string LerEmpresa() = 0;
  virtual void GravarEmpresa(const std::string& sEmpresa) = 0;
  // The file or folder of the user's ICP-Brasil authorities, UTF-8, as kept ("CadeiaIcp");
  // empty when there is none.
  virtual std::string LerCadeia() = 0;
  virtual void GravarCadeia(const std::string& sCadeia) = 0;
};

// The small dialog that asks for one line of text (sPergunta above the field, sAtual in it): what
// was typed, or nothing on cancel.
using TPerguntaTexto = std::function<std::optional<std::u16string>(
    std::u16string_view sTitulo, std::u16string_view sPergunta, std::u16string_view sAtual)>;

// The three handlers and the rules around them: the texts are taken before the run; runs nest
// (a "Converter" click handled inside a run starts a whole run); a close asked for during a run
// waits until the outermost run is over; the busy cursor is a state, not a count.
class TLogicaFormulario {
 public:
  TLogicaFormulario(TVisaoFormulario& visao, TSeletorPasta seletor);
  TLogicaFormulario(const TLogicaFormulario&) = delete;
  TLogicaFormulario& operator=(const TLogicaFormulario&) = delete;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  // "Simular…": the preview for the two fields; the gauge moves, nothing is written in the
  // destination, and the summary comes in a box.
  void Simular();
  // "Salvar relatório…": the CSV of the last run or preview, whichever came last, where the
  // save dialog says. Does nothing before the first.
  void SalvarRelatorio();
  bool TemRelatorio() const { return fUltimoRegistro != nullptr; }
  // "Salvar conferência…": the check of the numbering of the last run or preview, whichever came
  // last, where the save dialog says. Does nothing before the first.
  void SalvarConferencia();
  bool TemConferencia() const { return TemRelatorio(); }
  // "Salvar notas…": the notes workbook of the last run or preview, whichever came last, where
  // the save dialog says (.xlsx, or .csv for two CSV files). The notes are read now, from the
  // copies (a preview's from their sources), with the gauge moving and the window handling its
  // messages as during a run. Does nothing before the first.
  void SalvarNotas();
  bool TemNotas() const { return TemRelatorio(); }
  // "Conferir com a EFD…": the last run or preview against the EFD files chosen, written where
  // the save dialog says (.xlsx, or .csv for two CSV files), the notes read as for "Salvar
  // notas…"; a box then says how many differences, what could not be read, and whether the last
  // run read by name only. Does nothing before the first.
  void ConferirEfd();
  bool TemConferenciaEfd() const { return TemRelatorio(); }
  void DefinirSeletorEfd(TSeletorArquivosAbrir seletor) { fSeletorEfd = std::move(seletor); }
  // Items dropped on a field from the file manager: the first one's path goes into the field, as
  // it came when it is a folder, its folder's when it is a file.
  void Soltar(TCampo campo, const std::vector<std::u16string>& itens);
  const std::string& UltimoResumo() const { return fsUltimoResumo; }

  // The user asks to close the window: true when it may close now; false when a run is under
  // way, in which case the window closes once the outermost run is over.
  bool PodeFechar();

  void DefinirSeletorPasta(TSeletorPasta seletor) { fSeletor = std::move(seletor); }
  void DefinirSeletorRelatorio(TSeletorArquivo seletor) { fSeletorRelatorio = std::move(seletor); }
  // Options of the runs started by Button2Click (tests replace the disk and the clock).
  void DefinirOpcoes(TOpcoesOrganizacao opcoes) { fOpcoes = std::move(opcoes); }
  // The window's settings, read at once; they outlive this logic.
  void DefinirPreferencias(TPreferencias* preferencias);
  // A check item: on or off for the next runs, and remembered for the next session.
  bool Marcado(TItemMarcavel item) const { return fMarcados[static_cast<std::size_t>(item)]; }
  void Alternar(TItemMarcavel item);
  bool ReconhecerConteudo() const { return Marcado(TItemMarcavel::Conteudo); }
  // "Empresa…": asks for the company's CNPJ or CPF. Empty turns the company off; an invalid one
  // is refused in an error box and the company stays as it was; a valid one files the next runs
  // for it and is remembered for the next session.
  void PerguntarEmpresa();
  void DefinirPerguntaTexto(TPerguntaTexto pergunta) { fPergunta = std::move(pergunta); }
  const std::optional<TEmpresa>& Empresa() const { return fEmpresa; }
  // "Empresa…", or "Empresa: 12.345.678/0001-95…" while a company is set.
  std::string TextoMenuEmpresa() const;
  void AlternarConteudo() { Alternar(TItemMarcavel::Conteudo); }
  // "Certificados da ICP-Brasil…": asks for the file (ITI's .zip, a file of certificates) or the
  // folder of the authorities the signature check adds to the built-in ones. Empty leaves only
  // the built-in ones; one that cannot be read is refused in an error box and nothing changes;
  // one that can is said in a box, used by the next runs and remembered for the next session.
  void PerguntarCadeia();
  // "Certificados da ICP-Brasil…", or "Certificados da ICP-Brasil: ACcompactado.zip…".
  std::string TextoMenuCadeia() const;
  const std::string& Cadeia() const { return fsCadeia; }

  int ExecucoesEmAndamento() const { return fnExecucoes; }
  bool CursorOcupado() const { return fbCursorOcupado; }

  // Runs a handler's work; an exception that escapes it is shown in an error box.
  void ExecutarProtegido(const std::function<void()>& trabalho);

 private:
  class TJanela;
  void SelecionarPasta(TCampo campo, const char* sTitulo);
  // A file of the last run written where the save dialog says; a failure in an error box.
  // Whether the file chosen would go among the last run's sources or filed documents: said in
  // the error box.
  bool Recusada(const std::u16string& sArquivo, const char* sNaoGravado, bool bPlanilha);
  // The name offered by a save dialog, in the destination folder when its field names one.
  std::u16string Sugestao(std::string_view sNome);
  void Salvar(const char* sTitulo, const char* sFiltro, std::string_view sNome,
              const char* sNaoGravado, const std::function<std::string()>& texto);
  void DefinirCursor(TCursor cursor);
  void Executar(bool bSimular);

  TVisaoFormulario& fVisao;  // the window that owns this logic and outlives it
  TSeletorPasta fSeletor;
  TSeletorArquivo fSeletorRelatorio;
  TSeletorArquivosAbrir fSeletorEfd;
  bool fbUltimoPeloConteudo = false;  // the last run recognised by content too
  TPerguntaTexto fPergunta;
  std::optional<TEmpresa> fEmpresa;
  std::string fsCadeia;                       // the user's authorities' path, UTF-8
  std::shared_ptr<const TCadeiaIcp> fCadeia;  // read from it; null: the built-in ones
  std::shared_ptr<const TRegistroOrganizacao> fUltimoRegistro;
  std::shared_ptr<const TConferenciaFeita> fUltimaConferencia;
  std::shared_ptr<TArquivosZip> fUltimoZip;  // the archives of the last run, read again for notes
  std::string fsUltimoResumo;
  TOpcoesOrganizacao fOpcoes;
  TPreferencias* fPreferencias = nullptr;
  std::array<bool, kItensMarcaveis.size()> fMarcados{};
  int fnExecucoes = 0;
  bool fbFecharAoTerminar = false;
  bool fbCursorOcupado = false;
};

}  // namespace ordivax
