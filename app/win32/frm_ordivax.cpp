#include "app/win32/frm_ordivax.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <exception>

#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr wchar_t kClasseForm[] = L"TfrmOrdivax";
constexpr wchar_t kClasseGauge[] = L"TGauge";
constexpr int kIdPrimeiroControle = 101;  // clear of IDOK and IDCANCEL
constexpr DWORD kEstilo = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kEstiloEx = WS_EX_CONTROLPARENT;

std::wstring Largo(std::string_view sUtf8) {
  const std::u16string s = Utf8ParaUtf16(sUtf8);
  return std::wstring(s.begin(), s.end());
}

std::wstring Largo(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}

// Functions that Windows 7 lacks, reached where the system has them.
template <typename F>
F Funcao(const wchar_t* sDll, const char* sNome) {
  HMODULE h = GetModuleHandleW(sDll);
  return h != nullptr ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, sNome)))
                      : nullptr;
}

int DpiDaJanela(HWND hWnd) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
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
    AdjustWindowRectEx(&r, kEstilo, FALSE, kEstiloEx);
  }
  return {r.right - r.left, r.bottom - r.top};
}

LRESULT CALLBACK ProcGauge(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  auto* dados = reinterpret_cast<TfrmOrdivax::TDadosGauge*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  switch (iMsg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      break;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdcTela = BeginPaint(hWnd, &ps);
      RECT r;
      GetClientRect(hWnd, &r);
      // Drawn off screen and copied at once, so that a run's many updates do not flicker.
      HDC hdc = CreateCompatibleDC(hdcTela);
      HBITMAP hBitmap = CreateCompatibleBitmap(hdcTela, r.right, r.bottom);
      HGDIOBJ hBitmapAntigo = SelectObject(hdc, hBitmap);
      FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
      RECT rCheio = r;
      if (dados != nullptr) {
        rCheio.right = r.left + dados->modelo.LarguraPreenchida(r.right - r.left);
        FillRect(hdc, &rCheio, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      if (dados != nullptr) {
        // The percentage reads in the highlight's text colour over the filled part, in the
        // normal one elsewhere.
        const std::wstring sTexto = Largo(dados->modelo.Texto());
        HGDIOBJ hFonteAntiga =
            dados->hFonte != nullptr ? SelectObject(hdc, dados->hFonte) : nullptr;
        SetBkMode(hdc, TRANSPARENT);
        const UINT iFormato = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(hdc, sTexto.c_str(), static_cast<int>(sTexto.size()), &r, iFormato);
        HRGN hRegiao = CreateRectRgnIndirect(&rCheio);
        SelectClipRgn(hdc, hRegiao);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawTextW(hdc, sTexto.c_str(), static_cast<int>(sTexto.size()), &r, iFormato);
        SelectClipRgn(hdc, nullptr);
        DeleteObject(hRegiao);
        if (hFonteAntiga != nullptr) {
          SelectObject(hdc, hFonteAntiga);
        }
      }
      BitBlt(hdcTela, 0, 0, r.right, r.bottom, hdc, 0, 0, SRCCOPY);
      SelectObject(hdc, hBitmapAntigo);
      DeleteObject(hBitmap);
      DeleteDC(hdc);
      EndPaint(hWnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hWnd, iMsg, wParam, lParam);
}

void RegistrarClasses(HINSTANCE hInstancia) {
  static bool bRegistradas = false;
  if (bRegistradas) {
    return;
  }
  bRegistradas = true;
  WNDCLASSEXW classe{};
  classe.cbSize = sizeof classe;
  classe.lpfnWndProc = ProcGauge;
  classe.hInstance = hInstancia;
  classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  classe.lpszClassName = kClasseGauge;
  RegisterClassExW(&classe);
}

}  // namespace

std::u16string SelecionarPastaDoSistema(HWND hDono, std::u16string_view sTitulo) {
  // The shell's folder browser in its resizable style, file-system folders only, without the
  // new-folder button; the text stands above the tree, which starts at the desktop.
  const std::wstring sTexto = Largo(sTitulo);
  BROWSEINFOW info{};
  info.hwndOwner = hDono;
  info.lpszTitle = sTexto.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&info);
  if (pidl == nullptr) {
    return {};
  }
  wchar_t sCaminho[MAX_PATH] = {};
  const bool bOk = SHGetPathFromIDListW(pidl, sCaminho) != FALSE;
  CoTaskMemFree(pidl);
  if (!bOk) {
    return {};
  }
  const std::wstring_view s(sCaminho);
  return std::u16string(s.begin(), s.end());
}

std::u16string SelecionarArquivoRelatorio(HWND hDono, std::u16string_view sTitulo) {
  const std::wstring sTexto = Largo(sTitulo);
  std::wstring sFiltro = Largo(std::string_view(textos_janela::kFiltroRelatorio));
  sFiltro.push_back(L'\0');
  sFiltro += L"*.csv";
  sFiltro.push_back(L'\0');
  std::wstring sArquivo(32768, L'\0');  // long paths too
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hDono;
  ofn.lpstrFilter = sFiltro.c_str();
  ofn.lpstrFile = sArquivo.data();
  ofn.nMaxFile = static_cast<DWORD>(sArquivo.size());
  ofn.lpstrTitle = sTexto.c_str();
  ofn.lpstrDefExt = L"csv";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!GetSaveFileNameW(&ofn)) {
    return {};
  }
  sArquivo.resize(std::wcslen(sArquivo.c_str()));
  return std::u16string(sArquivo.begin(), sArquivo.end());
}

UINT ComandoDoItem(TItemMarcavel item) {
  switch (item) {
    case TItemMarcavel::Conteudo:
      return kCmdConteudo;
    case TItemMarcavel::Zip:
      return kCmdZip;
    case TItemMarcavel::PorEmitente:
      break;
  }
  return kCmdPorEmitente;
}

std::optional<TItemMarcavel> ItemDoComando(UINT iComando) {
  for (TItemMarcavel item : kItensMarcaveis) {
    if (ComandoDoItem(item) == iComando) {
      return item;
    }
  }
  return std::nullopt;
}

TfrmOrdivax::TfrmOrdivax(HINSTANCE hInstancia)
    : fhInstancia(hInstancia),
      fCaixa([](HWND hDono, const std::wstring& sTexto, const std::wstring& sTitulo, UINT iEstilo) {
        return MessageBoxW(hDono, sTexto.c_str(), sTitulo.c_str(), iEstilo);
      }),
      fLogica(*this, [this](std::u16string_view sTitulo) {
        return SelecionarPastaDoSistema(fhWnd, sTitulo);
      }) {
  fPreferencias = std::make_unique<TPreferenciasRegistro>();
  fLogica.DefinirPreferencias(fPreferencias.get());
  RegistrarClasses(hInstancia);
  WNDCLASSEXW classe{};
  classe.cbSize = sizeof classe;
  if (!GetClassInfoExW(hInstancia, kClasseForm, &classe)) {
    classe = {};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = ProcJanela;
    classe.hInstance = hInstancia;
    classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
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
        pParametro = &fGauge;
        break;
    }
    fControles[i] =
        CreateWindowExW(iEstiloEx, sClasse, sTexto.c_str(), iEstilo, c.r.iLeft, c.r.iTop,
                        c.r.iWidth, c.r.iHeight, fhWnd, hId, hInstancia, pParametro);
  }
  fhFocoSalvo = Controle(TIdControle::Edit1);
  fLogica.DefinirSeletorRelatorio([this](std::u16string_view sTituloDialogo) {
    return SelecionarArquivoRelatorio(fhWnd, sTituloDialogo);
  });

  // The status line's tooltip: the summary of the last run or preview.
  const HWND hLabel1 = Controle(TIdControle::Label1);
  SetWindowLongPtrW(hLabel1, GWL_STYLE, GetWindowLongPtrW(hLabel1, GWL_STYLE) | SS_NOTIFY);
  fhDica = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fhWnd,
                           nullptr, hInstancia, nullptr);
  if (fhDica != nullptr) {
    TOOLINFOW ferramenta{};
    ferramenta.cbSize = sizeof ferramenta;
    ferramenta.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ferramenta.hwnd = fhWnd;
    ferramenta.uId = reinterpret_cast<UINT_PTR>(hLabel1);
    ferramenta.lpszText = fsDicaStatus.data();
    SendMessageW(fhDica, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ferramenta));
  }

  // The context menu's items also at the end of the system menu.
  if (HMENU hSistema = GetSystemMenu(fhWnd, FALSE)) {
    AppendMenuW(hSistema, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(hSistema, MF_STRING, kCmdSimular,
                Largo(std::string_view(textos_janela::kMenuSimular)).c_str());
    AppendMenuW(hSistema, MF_STRING, kCmdSalvarRelatorio,
                Largo(std::string_view(textos_janela::kMenuSalvarRelatorio)).c_str());
    for (TItemMarcavel item : kItensMarcaveis) {
      AppendMenuW(hSistema, MF_STRING, ComandoDoItem(item),
                  Largo(std::string_view(TextoDoItem(item))).c_str());
    }
  }
  Dispor(DpiDaJanela(fhWnd), nullptr);
}

HMENU TfrmOrdivax::CriarMenuContexto() const {
  HMENU hMenu = CreatePopupMenu();
  AppendMenuW(hMenu, MF_STRING, kCmdSimular,
              Largo(std::string_view(textos_janela::kMenuSimular)).c_str());
  AppendMenuW(hMenu, MF_STRING | (fLogica.TemRelatorio() ? 0u : MF_GRAYED), kCmdSalvarRelatorio,
              Largo(std::string_view(textos_janela::kMenuSalvarRelatorio)).c_str());
  for (TItemMarcavel item : kItensMarcaveis) {
    AppendMenuW(hMenu, MF_STRING | (fLogica.Marcado(item) ? MF_CHECKED : MF_UNCHECKED),
                ComandoDoItem(item), Largo(std::string_view(TextoDoItem(item))).c_str());
  }
  return hMenu;
}

void TfrmOrdivax::Simular() {
  fLogica.Simular();
  RepostarSaida();
}

void TfrmOrdivax::RepostarSaida() {
  if (fLogica.ExecucoesEmAndamento() == 0 && fbSairPendente) {
    fbSairPendente = false;
    PostQuitMessage(fiCodigoSaida);
  }
}

void TfrmOrdivax::DefinirDicaStatus(const std::string& sTexto) {
  fsDicaStatus = Largo(sTexto);
  if (fhDica == nullptr) {
    return;
  }
  TOOLINFOW ferramenta{};
  ferramenta.cbSize = sizeof ferramenta;
  ferramenta.hwnd = fhWnd;
  ferramenta.uId = reinterpret_cast<UINT_PTR>(Controle(TIdControle::Label1));
  ferramenta.lpszText = fsDicaStatus.data();
  SendMessageW(fhDica, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ferramenta));
}

TfrmOrdivax::~TfrmOrdivax() {
  if (fhWnd != nullptr && IsWindow(fhWnd)) {
    SetWindowLongPtrW(fhWnd, GWLP_USERDATA, 0);
    DestroyWindow(fhWnd);
  }
  if (fhFonte != nullptr) {
    DeleteObject(fhFonte);
  }
}

void TfrmOrdivax::Dispor(int iDpi, const RECT* pSugerido) {
  fiDpi = iDpi;
  HFONT hFonteNova =
      CreateFontW(-Escalar(formulario::kAlturaFonte, iDpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, Largo(std::string_view(formulario::kFonte)).c_str());
  HDC hdc = GetDC(fhWnd);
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
  if (fhFonte != nullptr) {
    DeleteObject(fhFonte);
  }
  fhFonte = hFonteNova;

  const SIZE externo = TamanhoExterno(Escalar(formulario::kLarguraCliente, iDpi),
                                      Escalar(formulario::kAlturaCliente, iDpi), iDpi);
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
      const int x = (GetSystemMetrics(SM_CXSCREEN) - nLargura) / 2;
      const int y = (GetSystemMetrics(SM_CYSCREEN) - nAltura) / 2;
      const int iDpiAntes = fiDpi;
      SetWindowPos(fhWnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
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
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (fhWnd == nullptr || !IsDialogMessageW(fhWnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

void TfrmOrdivax::ProcessarMensagens() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The end of the application is only marked here; it takes effect in the main loop.
      fbSairPendente = true;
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
  UpdateWindow(h);
}

void TfrmOrdivax::RedesenharGauge() {
  const HWND h = Controle(TIdControle::Gauge1);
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
  if (fhWnd != nullptr && IsWindow(fhWnd)) {
    DestroyWindow(fhWnd);
  }
}

LRESULT CALLBACK TfrmOrdivax::ProcJanela(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  if (iMsg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<TfrmOrdivax*>(cs->lpCreateParams);
    form->fhWnd = hWnd;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TfrmOrdivax*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (form == nullptr) {
    return DefWindowProcW(hWnd, iMsg, wParam, lParam);
  }
  // No exception may cross the system's frames: what escapes is shown like a handler's.
  try {
    return form->TratarMensagem(iMsg, wParam, lParam);
  } catch (const std::exception& e) {
    form->MostrarErro(e.what());
  } catch (...) {
    form->MostrarErro("Erro desconhecido.");
  }
  return 0;
}

LRESULT TfrmOrdivax::TratarMensagem(UINT iMsg, WPARAM wParam, LPARAM lParam) {
  const HWND hWnd = fhWnd;
  switch (iMsg) {
    case WM_COMMAND: {
      const int iId = LOWORD(wParam);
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
        if (hFoco != nullptr && IsChild(fhWnd, hFoco)) {
          fhFocoSalvo = hFoco;
        }
      } else if (fhFocoSalvo != nullptr) {
        SetFocus(fhFocoSalvo);
      }
      return 0;
    case WM_CONTEXTMENU: {
      // The form, its labels and the gauge; the fields keep their own edit menu.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (p.x == -1 && p.y == -1) {  // from the keyboard: at the window's centre
        RECT r;
        GetWindowRect(hWnd, &r);
        p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      }
      HMENU hMenu = CriarMenuContexto();
      const UINT iCmd = static_cast<UINT>(TrackPopupMenu(
          hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, p.x, p.y, 0, hWnd, nullptr));
      DestroyMenu(hMenu);
      if (iCmd == kCmdSimular) {
        Simular();
      } else if (iCmd == kCmdSalvarRelatorio) {
        SalvarRelatorio();
      } else if (const std::optional<TItemMarcavel> item = ItemDoComando(iCmd)) {
        fLogica.Alternar(*item);
      }
      return 0;
    }
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam) != 0) {  // the system menu
        EnableMenuItem(reinterpret_cast<HMENU>(wParam), kCmdSalvarRelatorio,
                       MF_BYCOMMAND | (fLogica.TemRelatorio() ? MF_ENABLED : MF_GRAYED));
        for (TItemMarcavel item : kItensMarcaveis) {
          CheckMenuItem(reinterpret_cast<HMENU>(wParam), ComandoDoItem(item),
                        MF_BYCOMMAND | (fLogica.Marcado(item) ? MF_CHECKED : MF_UNCHECKED));
        }
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kCmdSimular) {
        Simular();
        return 0;
      }
      if ((wParam & 0xFFF0) == kCmdSalvarRelatorio) {
        SalvarRelatorio();
        return 0;
      }
      if (const std::optional<TItemMarcavel> item =
              ItemDoComando(static_cast<UINT>(wParam & 0xFFF0))) {
        fLogica.Alternar(*item);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (fbOcupado) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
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
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      fhWnd = nullptr;
      fControles = {};
      break;
    default:
      break;
  }
  return DefWindowProcW(hWnd, iMsg, wParam, lParam);
}

}  // namespace ordivax
