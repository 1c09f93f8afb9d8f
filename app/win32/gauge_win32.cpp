/*
 * Paints the progress bar as a window class of its own, which RegistrarGauge must register before
 * the first gauge is created. The creator passes a TDadosGauge pointer, kept in the window's user
 * data; each paint reads the filled width, the text and the font from it, so the owner changes the
 * data and invalidates the window.
 */
#include "app/win32/gauge_win32.h"

#include <string>

#include "app/win32/texto_win32.h"

namespace ordivax {

namespace {

LRESULT CALLBACK ProcGauge(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) {
  auto* dados = reinterpret_cast<TDadosGauge*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  switch (iMsg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      break;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased; WM_PAINT covers the whole area, and erasing first would
      // flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdcTela = BeginPaint(hWnd, &ps);
      RECT r;
      GetClientRect(hWnd, &r);
      // Drawn off screen and copied at once, so that a run's many updates do not flicker.
      HDC hdc = CreateCompatibleDC(hdcTela);
      // Made from the screen's context, since a new memory context holds a monochrome bitmap and
      // would give another one.
      HBITMAP hBitmap = CreateCompatibleBitmap(hdcTela, r.right, r.bottom);
      HGDIOBJ hBitmapAntigo = SelectObject(hdc, hBitmap);
      FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
      RECT rCheio = r;
      if (dados != nullptr) {
        rCheio.right = r.left + dados->modelo.LarguraPreenchida(r.right - r.left);
        FillRect(hdc, &rCheio, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      // Drawn after the fill, so the border also shows over the filled part.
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
        // The same text is drawn again, clipped to the filled part: with 100 of 200 pixels filled,
        // a digit across pixel 100 gets both colours.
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
      // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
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

}  // namespace

void RegistrarGauge(HINSTANCE hInstancia) {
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

}  // namespace ordivax
