// The program's one window on Windows, with the Win32 API and the common controls: the
// controls of the shared table, scaled to the monitor's DPI and bound to the shared handler
// logic. The run reaches the window only through the six window operations.
//
// An exception that escapes a handler is shown in an error box; the window keeps its state and
// the program goes on. Closing the window while a run is under way lets the run finish first.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/formulario.h"
#include "app/win32/dialogos_win32.h"
#include "app/win32/gauge_win32.h"
#include "app/win32/menus_win32.h"

namespace ordivax {

class TfrmOrdivax : private TVisaoFormulario {
 public:
  // Creates the window hidden, laid out for the DPI of the monitor it lands on, with its settings
  // in preferencias (the registry's, or a test's), which outlives the window.
  TfrmOrdivax(HINSTANCE hInstancia, TPreferencias& preferencias);
  ~TfrmOrdivax() override;
  TfrmOrdivax(const TfrmOrdivax&) = delete;
  TfrmOrdivax& operator=(const TfrmOrdivax&) = delete;

  // Shows the window, centred on the primary screen the first time, with the focus in Edit1.
  void Mostrar(int nComoMostrar = SW_SHOWNORMAL);
  // The program's message loop: returns when the application is told to end.
  int ExecutarLacoMensagens();

  HWND Handle() const { return fhWnd; }
  HWND Controle(TIdControle id) const { return fControles[static_cast<std::size_t>(id)]; }
  int Dpi() const { return fiDpi; }
  const TModeloGauge& Gauge() const { return fGauge.modelo; }
  const std::string& UltimoResumo() const { return fLogica.UltimoResumo(); }
  int ExecucoesEmAndamento() const { return fLogica.ExecucoesEmAndamento(); }
  bool CursorOcupado() const { return fLogica.CursorOcupado(); }

  // Seams for tests: the folder chooser, the message boxes and the run's options.
  void DefinirSeletorPasta(TSeletorPasta seletor) {
    fLogica.DefinirSeletorPasta(std::move(seletor));
  }
  void DefinirSeletorRelatorio(TSeletorArquivo seletor) {
    fLogica.DefinirSeletorRelatorio(std::move(seletor));
  }
  // The open dialog of "Conferir com a EFD…" (tests replace it).
  void DefinirSeletorEfd(TSeletorArquivosAbrir seletor) {
    fLogica.DefinirSeletorEfd(std::move(seletor));
  }
  void DefinirCaixaMensagem(TCaixaMensagem caixa) { fCaixa = std::move(caixa); }
  void DefinirOpcoes(TOpcoesOrganizacao opcoes) { fLogica.DefinirOpcoes(std::move(opcoes)); }

  // The three handlers, as the buttons call them.
  void Button1Click() { fLogica.Button1Click(); }
  void Button2Click();
  void Button3Click() { fLogica.Button3Click(); }
  // The items of the context menu and of the system menu, through their one dispatch: true when
  // iComando is one of theirs.
  bool ExecutarComando(UINT iComando);
  void Simular();
  void SalvarRelatorio() { fLogica.SalvarRelatorio(); }
  // The check items ("Reconhecer também pelo conteúdo do XML", "Abrir também arquivos .zip"),
  // kept in the registry.
  void AlternarConteudo() { fLogica.AlternarConteudo(); }
  bool ReconhecerConteudo() const { return fLogica.ReconhecerConteudo(); }
  void Alternar(TItemMarcavel item) { fLogica.Alternar(item); }
  bool Marcado(TItemMarcavel item) const { return fLogica.Marcado(item); }
  // The context menu as it would open now (the caller destroys it).
  HMENU CriarMenuContexto() const;
  // The status line's tooltip text.
  std::wstring DicaStatus() const { return fsDicaStatus; }

 private:
  // TVisaoFormulario
  std::u16string TextoDoCampo(TCampo campo) override;
  void DefinirTextoDoCampo(TCampo campo, std::u16string_view sTexto) override;
  void DefinirStatus(const std::string& sTexto) override;
  void DefinirMaximo(std::int32_t nMaximo) override;
  void DefinirProgresso(std::int32_t nPosicao) override;
  void MostrarMensagem(const std::string& sTexto) override;
  void MostrarErro(const std::string& sTexto) override;
  void AplicarCursor(bool bOcupado) override;
  void ProcessarMensagens() override;
  void FecharAgora() override;
  void DefinirDicaStatus(const std::string& sTexto) override;

  static LRESULT CALLBACK ProcJanela(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam);
  // Edit1 and Edit2 as the form subclasses them: a drop from the file manager fills the field.
  static LRESULT CALLBACK ProcCampo(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR iId, DWORD_PTR pForm);
  LRESULT TratarMensagem(UINT iMsg, WPARAM wParam, LPARAM lParam);
  // Scales font, positions, sizes and the client area to iDpi.
  void Dispor(int iDpi, const RECT* pSugerido);
  HWND Campo(TCampo campo) const {
    return Controle(campo == TCampo::Origem ? TIdControle::Edit1 : TIdControle::Edit2);
  }
  void RedesenharGauge();
  // After the outermost run: the end of the application met inside it takes effect now.
  void RepostarSaida();

  HINSTANCE fhInstancia;
  HWND fhWnd = nullptr;
  std::array<HWND, kControles.size()> fControles{};
  HFONT fhFonte = nullptr;
  int fiDpi = formulario::kDpiProjeto;
  HWND fhFocoSalvo = nullptr;
  HWND fhDica = nullptr;  // the tooltip of Label1
  std::wstring fsDicaStatus;
  bool fbPosicionada = false;
  bool fbOcupado = false;
  // A WM_QUIT met while a run processed messages; posted again once the runs are over.
  bool fbSairPendente = false;
  int fiCodigoSaida = 0;
  TDadosGauge fGauge;
  TCaixaMensagem fCaixa;
  TLogicaFormulario fLogica;
};

}  // namespace ordivax
