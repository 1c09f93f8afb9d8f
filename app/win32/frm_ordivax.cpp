/*
 * Builds the main window on plain Win32 and turns its messages into calls on fLogica, which holds
 * the behaviour and is given the form itself to work with. The constructor creates the controls at
 * their design positions, and Dispor then scales font, controls and frame to the monitor's DPI,
 * again whenever that changes. Buttons, menus and drops end in fLogica; status, progress and
 * messages return through the small Definir and Mostrar methods. Messages are pumped by the main
 * loop and also by ProcessarMensagens, so a quit met there is stored and posted again by
 * RepostarSaida once no run is in progress.
 */
#include "app/win32/frm_ordivax.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "app/win32/dialogos_win32.h"
#include "app/win32/gauge_win32.h"
#include "app/win32/menus_win32.h"
#include "app/win32/pergunta_win32.h"
#include "app/win32/texto_win32.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr wchar_t kClasseForm[] = L"TfrmOrdivax";
constexpr int kIdPrimeiroControle = 101;  // clear of IDOK and IDCANCEL
// No sizing border and no minimise or maximise box: the size is set by the code. TamanhoExterno
// measures the frame with this same style, so changing the style anywhere else would make the
// client area come out wrong.
constexpr DWORD kEstilo = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kEstiloEx = WS_EX_CONTROLPARENT;
constexpr UINT_PTR kIdSubclasseCampo = 1;

// The first item of a drop from the file manager, released once read.
std::u16string PrimeiroItem(HDROP hDrop) {
  std::wstring s;
  if (DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0) > 0) {
    // The first call gives the length without the ending NUL, hence the extra one; the second
    // returns what it copied, which cuts the NUL off again. For "C:\a" that is 4, a buffer of 5,
    // then 4.
    s.resize(DragQueryFileW(hDrop, 0, nullptr, 0) + 1);
    s.resize(DragQueryFileW(hDrop, 0, s.data(), static_cast<UINT>(s.size())));
  }
  DragFinish(hDrop);
  return std::u16string(s.begin(), s.end());
}

// Functions that Windows 7 lacks, reached where the system has them.
template <typename F>
F Funcao(const wchar_t* sDll, const char* sNome) {
  // Finds only a DLL already loaded in the process and takes no reference to it. The result is
  // null when the DLL or the function is missing, so callers must test it.
  HMODULE h = GetModuleHandleW(sDll);
  return h != nullptr ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, sNome)))
                      : nullptr;
}

int DpiDaJanela(HWND hWnd) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up once and kept. Without the function, or with no window, the DPI of the whole screen
  // serves, and the design's own DPI if even that is not positive.
  static const auto getDpiForWindow = Funcao<TGetDpiForWindow>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow != nullptr && hWnd != nullptr) {
    const UINT iDpi = getDpiForWindow(hWnd);
    if (iDpi > 0) {
      return static_cast<int>(iDpi);
    }
  }
  HDC hdc = GetDC(nullptr);
  const int iDpi = GetDeviceCaps(hdc, LOGPIXELSY);
  ReleaseDC(nullptr, hdc);
  return iDpi > 0 ? iDpi : formulario::kDpiProjeto;
}

// The outer size of a window whose client area is nLargura x nAltura at iDpi.
SIZE TamanhoExterno(int nLargura, int nAltura, int iDpi) {
  using TAdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = Funcao<TAdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT r{0, 0, nLargura, nAltura};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&r, kEstilo, FALSE, kEstiloEx, static_cast<UINT>(iDpi));
  } else {
    // This older call takes no DPI, so iDpi plays no part in the frame's thickness here.
    AdjustWindowRectEx(&r, kEstilo, FALSE, kEstiloEx);
  }
  // The adjusted rectangle grows to the left and upwards too, so its right edge alone is not the
  // width: a client 300 wide with borders of 8 runs from -8 to 308, which makes 316.
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

TfrmOrdivax::TfrmOrdivax(HINSTANCE hInstancia, TPreferencias& preferencias)
    : fhInstancia(hInstancia),
      fCaixa([](HWND hDono, const std::wstring& sTexto, const std::wstring& sTitulo, UINT iEstilo) {
        return MessageBoxW(hDono, sTexto.c_str(), sTitulo.c_str(), iEstilo);
      }),
      fLogica(*this, [this](std::u16string_view sTitulo) {
        // fhWnd is read when the chooser is opened, not now: at this point of the construction the
        // window does not exist yet. The same holds for the question below.
        return SelecionarPastaDoSistema(fhWnd, sTitulo);
      }) {
  fLogica.DefinirPerguntaTexto([this](std::u16string_view sTitulo, std::u16string_view sPergunta,
                                      std::u16string_view sAtual) {
    return PerguntarTexto(fhWnd, sTitulo, sPergunta, sAtual);
  });
  fLogica.DefinirPreferencias(&preferencias);
  // Done before the controls are created, because one of them is a window of the gauge's class.
  RegistrarGauge(hInstancia);
  WNDCLASSEXW classe{};
  classe.cbSize = sizeof classe;
  // A class can be registered only once per module, so a second form in the same process finds it
  // here and skips the registration.
  if (!GetClassInfoExW(hInstancia, kClasseForm, &classe)) {
    classe = {};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = ProcJanela;
    classe.hInstance = hInstancia;
    classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given as a class brush is its index plus one, so that index 0 is not taken
    // for no brush.
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    classe.lpszClassName = kClasseForm;
    // The executable's icon group; the window has none of its own.
    classe.hIcon = static_cast<HICON>(LoadImageW(hInstancia, L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), LR_SHARED));
    classe.hIconSm = static_cast<HICON>(LoadImageW(hInstancia, L"MAINICON", IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    RegisterClassExW(&classe);
  }
  const std::wstring sTitulo = Largo(std::string_view(formulario::kTitulo));
  // The last argument reaches ProcJanela in WM_NCCREATE, which ties the window to this object
  // before the call returns. The size is provisional: Dispor sets the real one at the end of the
  // constructor.
  fhWnd = CreateWindowExW(kEstiloEx, kClasseForm, sTitulo.c_str(), kEstilo, CW_USEDEFAULT,
                          CW_USEDEFAULT, formulario::kLarguraCliente, formulario::kAlturaCliente,
                          nullptr, nullptr, hInstancia, this);
  if (fhWnd == nullptr) {
    return;  // no display: Handle() is null and the caller stops
  }
  // Created in the stored order of the layout, top first; for the dialog manager that order is
  // also the tab order of the controls that take focus.
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    const TControle& c = kControles[i];
    const std::wstring sTexto = Largo(std::string_view(c.sTexto));
    const HMENU hId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdPrimeiroControle + i));
    DWORD iEstilo = WS_CHILD | WS_VISIBLE;
    DWORD iEstiloEx = 0;
    const wchar_t* sClasse = L"STATIC";
    void* pParametro = nullptr;
    switch (c.tipo) {
      case TTipoControle::Rotulo:
        iEstilo |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        break;
      case TTipoControle::Campo:
        sClasse = L"EDIT";
        iEstilo |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
        iEstiloEx = WS_EX_CLIENTEDGE;
        break;
      case TTipoControle::Botao:
        sClasse = L"BUTTON";
        iEstilo |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case TTipoControle::Gauge:
        sClasse = kClasseGauge;
        // The gauge's window receives the address of fGauge, the state that Dispor, DefinirMaximo
        // and DefinirProgresso change, so fGauge must not move or go away while that window
        // exists.
        pParametro = &fGauge;
        break;
    }
    // Control i of the layout is stored at index i, and Dispor pairs the two arrays that way. The
    // positions are still the design's, unscaled.
    fControles[i] =
        CreateWindowExW(iEstiloEx, sClasse, sTexto.c_str(), iEstilo, c.r.iLeft, c.r.iTop,
                        c.r.iWidth, c.r.iHeight, fhWnd, hId, hInstancia, pParametro);
  }
  fhFocoSalvo = Controle(TIdControle::Edit1);
  // The fields take folders dropped from the file manager.
  for (TIdControle id : {TIdControle::Edit1, TIdControle::Edit2}) {
    // A drop is sent to the field it falls on, not to the form, so each field is subclassed.
    // ProcCampo gets the form back through the last argument.
    DragAcceptFiles(Controle(id), TRUE);
    SetWindowSubclass(Controle(id), ProcCampo, kIdSubclasseCampo,
                      reinterpret_cast<DWORD_PTR>(this));
  }
  fLogica.DefinirSeletorRelatorio([this](std::u16string_view sTituloDialogo,
                                         const TFiltrosArquivo& filtros,
                                         std::u16string_view sSugestao) {
    return SelecionarArquivo(fhWnd, sTituloDialogo, filtros, sSugestao);
  });
  fLogica.DefinirSeletorEfd(
      [this](std::u16string_view sTituloDialogo, const TFiltrosArquivo& filtros) {
        return SelecionarArquivosExistentes(fhWnd, sTituloDialogo, filtros);
      });

  // The status line's tooltip: the summary of the last run or preview.
  const HWND hLabel1 = Controle(TIdControle::Label1);
  // A static control without SS_NOTIFY lets the mouse through to its parent, and the tooltip would
  // not notice the pointer over it.
  SetWindowLongPtrW(hLabel1, GWL_STYLE, GetWindowLongPtrW(hLabel1, GWL_STYLE) | SS_NOTIFY);
  fhDica = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fhWnd,
                           nullptr, hInstancia, nullptr);
  if (fhDica != nullptr) {
    TOOLINFOW ferramenta{};
    ferramenta.cbSize = sizeof ferramenta;
    // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages itself, with nothing to relay from the message loops.
    ferramenta.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ferramenta.hwnd = fhWnd;
    ferramenta.uId = reinterpret_cast<UINT_PTR>(hLabel1);
    ferramenta.lpszText = fsDicaStatus.data();
    SendMessageW(fhDica, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ferramenta));
  }

  // The context menu's items also at the end of the system menu.
  if (HMENU hSistema = GetSystemMenu(fhWnd, FALSE)) {
    // With FALSE the system hands out this window's own copy of the menu, so items added to it
    // show in no other window.
    AcrescentarAoMenuDoSistema(hSistema);
  }
  // Comes last because it moves and sets the font of every control created above. Without a
  // suggested rectangle the window keeps its position.
  Dispor(DpiDaJanela(fhWnd), nullptr);
}

HMENU TfrmOrdivax::CriarMenuContexto() const {
  return ordivax::CriarMenuContexto(fLogica);
}

// The one dispatch of the menus' commands, from the context menu and the system menu alike.
bool TfrmOrdivax::ExecutarComando(UINT iComando) {
  // The result matters to WM_SYSCOMMAND, where false leaves Move, Close and the like to the
  // system. Because that path clears the low four bits, a command of the system menu must have
  // them at zero to be matched here.
  switch (iComando) {
    case kCmdSimular:
      Simular();
      return true;
    case kCmdSalvarRelatorio:
      fLogica.SalvarRelatorio();
      return true;
    case kCmdSalvarConferencia:
      fLogica.SalvarConferencia();
      return true;
    case kCmdSalvarNotas:
      fLogica.SalvarNotas();
      return true;
    case kCmdConferirEfd:
      fLogica.ConferirEfd();
      return true;
    case kCmdEmpresa:
      fLogica.PerguntarEmpresa();
      return true;
    case kCmdCadeia:
      fLogica.PerguntarCadeia();
      return true;
    default:
      break;
  }
  // What is not an action may be a check item, whose setting is switched. The 0 of a dismissed
  // context menu also gets this far.
  if (const std::optional<TItemMarcavel> item = ItemDoComando(iComando)) {
    fLogica.Alternar(*item);
    return true;
  }
  return false;
}

void TfrmOrdivax::Simular() {
  fLogica.Simular();
  RepostarSaida();
}

void TfrmOrdivax::RepostarSaida() {
  // ProcessarMensagens has already taken WM_QUIT out of the queue, so it is posted again here with
  // its exit code for the main loop to see. While a run is still in progress it waits, and
  // clearing the mark first makes it go out once.
  if (fLogica.ExecucoesEmAndamento() == 0 && fbSairPendente) {
    fbSairPendente = false;
    PostQuitMessage(fiCodigoSaida);
  }
}

void TfrmOrdivax::DefinirDicaStatus(const std::string& sTexto) {
  // Kept in the member even without a tooltip, since the tool's text pointer is taken from it.
  fsDicaStatus = Largo(sTexto);
  if (fhDica == nullptr) {
    return;
  }
  TOOLINFOW ferramenta{};
  ferramenta.cbSize = sizeof ferramenta;
  ferramenta.hwnd = fhWnd;
  // The tooltip finds its tool by hwnd and uId together, so both must be the same as when the
  // constructor added it.
  ferramenta.uId = reinterpret_cast<UINT_PTR>(Controle(TIdControle::Label1));
  ferramenta.lpszText = fsDicaStatus.data();
  SendMessageW(fhDica, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ferramenta));
}

TfrmOrdivax::~TfrmOrdivax() {
  if (fhWnd != nullptr && IsWindow(fhWnd)) {
    // Detaches the object first: the messages of the destruction then get the default treatment
    // instead of reaching a form being torn down, and WM_DESTROY posts no quit.
    SetWindowLongPtrW(fhWnd, GWLP_USERDATA, 0);
    DestroyWindow(fhWnd);
  }
  if (fhFonte != nullptr) {
    DeleteObject(fhFonte);
  }
}

void TfrmOrdivax::Dispor(int iDpi, const RECT* pSugerido) {
  fiDpi = iDpi;
  // A negative height asks for the height of the characters, a positive one for that of the whole
  // cell including the leading.
  HFONT hFonteNova =
      CreateFontW(-Escalar(formulario::kAlturaFonte, iDpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, Largo(std::string_view(formulario::kFonte)).c_str());
  HDC hdc = GetDC(fhWnd);
  // The new font must be in the device context while captions are measured. It is taken out again
  // below, because a font still selected cannot be deleted properly later.
  HGDIOBJ hAntiga = SelectObject(hdc, hFonteNova);
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    const TControle& c = kControles[i];
    TRetangulo r = Escalar(c.r, iDpi);
    if (c.tipo == TTipoControle::Rotulo && *c.sTexto != '\0') {
      // A caption fits its text: a font wider than Tahoma widens it instead of cutting it off.
      const std::wstring sTexto = Largo(std::string_view(c.sTexto));
      SIZE tamanho{};
      GetTextExtentPoint32W(hdc, sTexto.c_str(), static_cast<int>(sTexto.size()), &tamanho);
      r.iWidth = std::max(r.iWidth, static_cast<int>(tamanho.cx));
    }
    SendMessageW(fControles[i], WM_SETFONT, reinterpret_cast<WPARAM>(hFonteNova), FALSE);
    MoveWindow(fControles[i], r.iLeft, r.iTop, r.iWidth, r.iHeight, TRUE);
  }
  SelectObject(hdc, hAntiga);
  ReleaseDC(fhWnd, hdc);
  fGauge.hFonte = hFonteNova;
  // The old font goes only now that the controls and the gauge have the new one; deleted earlier,
  // they would hold a dead handle.
  if (fhFonte != nullptr) {
    DeleteObject(fhFonte);
  }
  fhFonte = hFonteNova;

  const SIZE externo = TamanhoExterno(Escalar(formulario::kLarguraCliente, iDpi),
                                      Escalar(formulario::kAlturaCliente, iDpi), iDpi);
  // On a change of DPI only the corner of the system's suggestion is used; the size is the one
  // computed from the layout, so that the client area fits the controls.
  if (pSugerido != nullptr) {
    SetWindowPos(fhWnd, nullptr, pSugerido->left, pSugerido->top, externo.cx, externo.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(fhWnd, nullptr, 0, 0, externo.cx, externo.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
  InvalidateRect(fhWnd, nullptr, TRUE);
}

void TfrmOrdivax::Mostrar(int nComoMostrar) {
  if (!fbPosicionada) {
    // Centred on the primary screen at first showing, with the outer size after scaling;
    // afterwards the window stays where the user moves it.
    fbPosicionada = true;
    // Twice when the move lands on a monitor of another DPI: the window has been rescaled by
    // WM_DPICHANGED in between and is centred again with its new size.
    for (int iVez = 0; iVez < 2; ++iVez) {
      RECT r;
      GetWindowRect(fhWnd, &r);
      const int nLargura = r.right - r.left;
      const int nAltura = r.bottom - r.top;
      // Half of what the window leaves free: on a screen 1920 wide, a window of 400 starts at 760.
      const int x = (GetSystemMetrics(SM_CXSCREEN) - nLargura) / 2;
      const int y = (GetSystemMetrics(SM_CYSCREEN) - nAltura) / 2;
      const int iDpiAntes = fiDpi;
      SetWindowPos(fhWnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
      // SetWindowPos delivers WM_DPICHANGED before it returns, and Dispor then stores the new
      // value in fiDpi. If it is unchanged, the size is too, and the window is already centred.
      if (fiDpi == iDpiAntes) {
        break;
      }
    }
  }
  ShowWindow(fhWnd, nComoMostrar);
  UpdateWindow(fhWnd);
  SetForegroundWindow(fhWnd);
  SetFocus(fhFocoSalvo != nullptr ? fhFocoSalvo : Controle(TIdControle::Edit1));
}

int TfrmOrdivax::ExecutarLacoMensagens() {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // IsDialogMessageW handles Tab, Enter and Escape among the fields and dispatches what it
    // takes, so such a message must not be dispatched a second time. After WM_NCDESTROY fhWnd is
    // null, and the loop still has to run until WM_QUIT arrives.
    if (fhWnd == nullptr || !IsDialogMessageW(fhWnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

void TfrmOrdivax::ProcessarMensagens() {
  MSG msg;
  // Takes what is waiting and returns without blocking. Handlers run inside this call, so a click
  // or a close can arrive while the caller is still in the middle of its work.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The end of the application is only marked here; it takes effect in the main loop.
      fbSairPendente = true;
      // PM_REMOVE has consumed the message, so its exit code must be kept for RepostarSaida.
      fiCodigoSaida = static_cast<int>(msg.wParam);
      return;
    }
    if (fhWnd == nullptr || !IsDialogMessageW(fhWnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void TfrmOrdivax::Button2Click() {
  fLogica.Button2Click();
  RepostarSaida();
}

std::u16string TfrmOrdivax::TextoDoCampo(TCampo campo) {
  const HWND h = Campo(campo);
  // One more than the length, for the NUL. The reported length may exceed the real one, so the
  // count actually copied decides the final size; an empty field gives an empty text.
  std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  s.resize(static_cast<std::size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
  return std::u16string(s.begin(), s.end());
}

void TfrmOrdivax::DefinirTextoDoCampo(TCampo campo, std::u16string_view sTexto) {
  SetWindowTextW(Campo(campo), Largo(sTexto).c_str());
}

void TfrmOrdivax::DefinirStatus(const std::string& sTexto) {
  const HWND h = Controle(TIdControle::Label1);
  SetWindowTextW(h, Largo(sTexto).c_str());
  // Paints at once instead of waiting for the next WM_PAINT from a message loop, so the text shows
  // even while work keeps the thread busy.
  UpdateWindow(h);
}

void TfrmOrdivax::RedesenharGauge() {
  const HWND h = Controle(TIdControle::Gauge1);
  // FALSE leaves the background unerased, which would flicker at each step of the progress.
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

void TfrmOrdivax::DefinirMaximo(std::int32_t nMaximo) {
  fGauge.modelo.SetMaxValue(nMaximo);
  RedesenharGauge();
}

void TfrmOrdivax::DefinirProgresso(std::int32_t nPosicao) {
  fGauge.modelo.SetProgress(nPosicao);
  RedesenharGauge();
}

void TfrmOrdivax::MostrarMensagem(const std::string& sTexto) {
  fCaixa(fhWnd, Largo(sTexto), Largo(std::string_view(formulario::kTitulo)), MB_OK);
}

void TfrmOrdivax::MostrarErro(const std::string& sTexto) {
  fCaixa(fhWnd, Largo(sTexto), Largo(std::string_view(formulario::kTitulo)), MB_OK | MB_ICONERROR);
}

void TfrmOrdivax::AplicarCursor(bool bOcupado) {
  // Set before the cursor is touched: WM_SETCURSOR reads it, and the message caused by
  // SetCursorPos below must already find the new value.
  fbOcupado = bOcupado;
  if (bOcupado) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    // The window under the mouse chooses its cursor again.
    POINT p;
    if (GetCursorPos(&p)) {
      SetCursorPos(p.x, p.y);
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
}

void TfrmOrdivax::FecharAgora() {
  // Destroys the window directly, without the PodeFechar question that WM_CLOSE asks.
  if (fhWnd != nullptr && IsWindow(fhWnd)) {
    DestroyWindow(fhWnd);
  }
}

LRESULT CALLBACK TfrmOrdivax::ProcCampo(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR /*iId*/, DWORD_PTR pForm) {
  if (iMsg == WM_DROPFILES) {
    auto* form = reinterpret_cast<TfrmOrdivax*>(pForm);
    const TCampo campo =
        hWnd == form->Controle(TIdControle::Edit1) ? TCampo::Origem : TCampo::Destino;
    // PrimeiroItem releases the drop handle, so the message ends here and is not passed on. Only
    // the first of several dropped items is used.
    form->fLogica.Soltar(campo, {PrimeiroItem(reinterpret_cast<HDROP>(wParam))});
    return 0;
  }
  if (iMsg == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message the field gets, and a subclass has to be removed before its
    // window is gone; the message still goes on to the rest of the chain.
    RemoveWindowSubclass(hWnd, ProcCampo, kIdSubclasseCampo);
  }
  return DefSubclassProc(hWnd, iMsg, wParam, lParam);
}

LRESULT CALLBACK TfrmOrdivax::ProcJanela(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  if (iMsg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<TfrmOrdivax*>(cs->lpCreateParams);
    // Stored already here, because TratarMensagem works with fhWnd and more messages arrive before
    // CreateWindowExW returns.
    form->fhWnd = hWnd;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TfrmOrdivax*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  // Happens for the messages that precede WM_NCCREATE, and again after the link is cut by
  // WM_NCDESTROY or the destructor.
  if (form == nullptr) {
    return DefWindowProcW(hWnd, iMsg, wParam, lParam);
  }
  // No exception may cross the system's frames: what escapes is shown like a handler's.
  try {
    return form->TratarMensagem(iMsg, wParam, lParam);
  } catch (const std::exception& e) {
    form->MostrarErro(e.what());
  } catch (...) {
    form->MostrarErro(textos_janela::kErroDesconhecido);
  }
  return 0;
}

LRESULT TfrmOrdivax::TratarMensagem(UINT iMsg, WPARAM wParam, LPARAM lParam) {
  // A copy, because WM_NCDESTROY clears fhWnd and the default procedure at the end still needs the
  // handle.
  const HWND hWnd = fhWnd;
  switch (iMsg) {
    case WM_COMMAND: {
      const int iId = LOWORD(wParam);
      // BN_CLICKED is 0, the same value that commands without a control carry, so a button is told
      // by its handle in lParam. A zero lParam is ruled out first, since it would equal the null
      // handle of a control that does not exist.
      if (HIWORD(wParam) == BN_CLICKED) {
        if (lParam != 0 && reinterpret_cast<HWND>(lParam) == Controle(TIdControle::Button1)) {
          Button1Click();
          return 0;
        }
        if (lParam != 0 && reinterpret_cast<HWND>(lParam) == Controle(TIdControle::Button2)) {
          Button2Click();
          return 0;
        }
        if (lParam != 0 && reinterpret_cast<HWND>(lParam) == Controle(TIdControle::Button3)) {
          Button3Click();
          return 0;
        }
      }
      if (iId == IDOK) {
        // Enter: there is no default button, so Enter in a field starts nothing; a button
        // that has the focus is pressed, as everywhere on Windows.
        const HWND hFoco = GetFocus();
        for (TIdControle id : {TIdControle::Button1, TIdControle::Button2, TIdControle::Button3}) {
          if (hFoco == Controle(id)) {
            // The click comes back as another WM_COMMAND, this time with the button's handle, and
            // runs the handler above.
            SendMessageW(hFoco, BM_CLICK, 0, 0);
          }
        }
        return 0;
      }
      if (iId == IDCANCEL) {
        return 0;  // no cancel button: Escape does nothing
      }
      break;
    }
    case WM_ACTIVATE:
      // The focus goes back to the control that had it when the window was left.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND hFoco = GetFocus();
        // Only a control of this window is remembered; focus elsewhere leaves the last one saved.
        if (hFoco != nullptr && IsChild(fhWnd, hFoco)) {
          fhFocoSalvo = hFoco;
        }
      } else if (fhFocoSalvo != nullptr) {
        SetFocus(fhFocoSalvo);
      }
      // Passed on, the message would make the default procedure give the focus to the form itself,
      // undoing the line above.
      return 0;
    case WM_CONTEXTMENU: {
      // The form, its labels and the gauge; the fields keep their own edit menu.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // The casts to short keep the sign: 0xFFFF reads as -1 for the keyboard, and points on a
      // monitor to the left of the primary one stay negative.
      if (p.x == -1 && p.y == -1) {  // from the keyboard: at the window's centre
        RECT r;
        GetWindowRect(hWnd, &r);
        p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      }
      HMENU hMenu = CriarMenuContexto();
      const UINT iCmd = static_cast<UINT>(TrackPopupMenu(
          hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, p.x, p.y, 0, hWnd, nullptr));
      // TPM_RETURNCMD and TPM_NONOTIFY return the choice instead of sending it as a WM_COMMAND, so
      // the menu can be freed before the command, which may take long, is run once.
      DestroyMenu(hMenu);
      ExecutarComando(iCmd);
      return 0;
    }
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam) != 0) {  // the system menu
        // Refreshed at each opening, since the state behind the items may have changed in the
        // meantime.
        AtualizarMenuDoSistema(reinterpret_cast<HMENU>(wParam), fLogica);
      }
      break;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam for itself, so they are cleared before
      // comparing: 0xF012 becomes 0xF010.
      if (ExecutarComando(static_cast<UINT>(wParam & 0xFFF0))) {
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (fbOcupado) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // TRUE ends the search for a cursor; otherwise the window or the control under the mouse
        // would put its own back.
        return TRUE;
      }
      break;
    case 0x02E0: {  // WM_DPICHANGED: the window now lies on a monitor of another DPI
      const auto* pSugerido = reinterpret_cast<const RECT*>(lParam);
      Dispor(HIWORD(wParam), pSugerido);
      return 0;
    }
    case WM_CLOSE:
      if (fLogica.PodeFechar()) {
        DestroyWindow(fhWnd);
      }
      return 0;
    case WM_DESTROY:
      // Reaches whichever loop is running: the main one ends, while ProcessarMensagens only marks
      // the quit for later.
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      // The handles are dead from here on. With fhWnd null the message loops skip the dialog
      // handling, and FecharAgora and the destructor do not destroy the window again.
      fhWnd = nullptr;
      fControles = {};
      break;
    default:
      break;
  }
  return DefWindowProcW(hWnd, iMsg, wParam, lParam);
}

}  // namespace ordivax
