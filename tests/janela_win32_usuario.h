// Driving the Windows window as a user does, for its tests: window texts and classes, the
// system's boxes answered and the small dialogs typed into from a timer while they are open, the
// menus' items found by their texts and the context menu walked with its own keyboard handling.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/pergunta_win32.h"
#include "validation/util_texto.h"

namespace ordivax::teste {

// A window's text.
inline std::wstring Texto(HWND h) {
  std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  s.resize(static_cast<std::size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
  return s;
}

// A window's class name.
inline std::wstring Classe(HWND h) {
  wchar_t s[64] = {};
  GetClassNameW(h, s, 64);
  return s;
}

// UTF-8 as the system's wide text.
inline std::wstring Largo(const std::string& s) {
  const std::u16string u = Utf8ParaUtf16(s);
  return std::wstring(u.begin(), u.end());
}

// The boxes of the system, found and answered from a timer while they are open.
struct TCaixaVista {
  std::wstring sTitulo;
  std::wstring sTextos;  // every text inside, one per line
  bool bVista = false;
};
inline TCaixaVista gCaixaVista;
inline UINT giRespostaCaixa = IDOK;

inline BOOL CALLBACK JuntarTextos(HWND h, LPARAM) {
  gCaixaVista.sTextos += Texto(h) + L"\n";
  return TRUE;
}

inline BOOL CALLBACK ResponderCaixa(HWND h, LPARAM) {
  if (Classe(h) != L"#32770" || !IsWindowVisible(h) || gCaixaVista.bVista) {
    return TRUE;
  }
  gCaixaVista.bVista = true;
  gCaixaVista.sTitulo = Texto(h);
  EnumChildWindows(h, JuntarTextos, 0);
  PostMessageW(h, WM_COMMAND, giRespostaCaixa, 0);
  return FALSE;
}

inline void CALLBACK ProcurarCaixa(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), ResponderCaixa, 0);
}

inline std::wstring TextoDoItem(HMENU hMenu, UINT iPosicao) {
  wchar_t s[128] = {};
  GetMenuStringW(hMenu, iPosicao, s, 128, MF_BYPOSITION);
  return s;
}

// A menu item by its text: its position, or none.
inline std::optional<UINT> Posicao(HMENU hMenu, const std::wstring& sTexto) {
  for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
    if (TextoDoItem(hMenu, static_cast<UINT>(i)) == sTexto) {
      return static_cast<UINT>(i);
    }
  }
  return std::nullopt;
}

inline bool Desabilitado(HMENU hMenu, const std::wstring& sTexto) {
  const std::optional<UINT> i = Posicao(hMenu, sTexto);
  return i && (GetMenuState(hMenu, *i, MF_BYPOSITION) & MF_GRAYED) != 0;
}

inline bool Marcado(HMENU hMenu, const std::wstring& sTexto) {
  const std::optional<UINT> i = Posicao(hMenu, sTexto);
  return i && (GetMenuState(hMenu, *i, MF_BYPOSITION) & MF_CHECKED) != 0;
}

// The context menu, open, walked to an item with its own keyboard handling (up or down to it),
// then Enter, from a timer.
struct TEscolhaNoMenu {
  std::wstring sItem;
  bool bEscolhido = false;
  int nPassos = 0;
  std::string sDiagnostico;  // where the highlight stuck, when the item was never reached
};
inline TEscolhaNoMenu gEscolha;

inline BOOL CALLBACK EscolherNoMenuAberto(HWND h, LPARAM) {
  if (Classe(h) != L"#32768" || !IsWindowVisible(h) || gEscolha.bEscolhido) {
    return TRUE;
  }
  auto hMenu = reinterpret_cast<HMENU>(SendMessageW(h, 0x01E1 /* MN_GETHMENU */, 0, 0));
  const std::optional<UINT> i = hMenu != nullptr ? Posicao(hMenu, gEscolha.sItem) : std::nullopt;
  if (!i) {
    return TRUE;
  }
  // The menu's own keyboard handling, up or down to the item, then Enter.
  int iRealce = -1;
  for (int k = 0; k < GetMenuItemCount(hMenu); ++k) {
    if (GetMenuState(hMenu, static_cast<UINT>(k), MF_BYPOSITION) & MF_HILITE) {
      iRealce = k;
    }
  }
  if (++gEscolha.nPassos > 40) {
    gEscolha.sDiagnostico = ": realce parado em " + std::to_string(iRealce);
    PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 1);
    return FALSE;
  }
  if (iRealce == static_cast<int>(*i)) {
    gEscolha.bEscolhido = true;
    PostMessageW(h, WM_KEYDOWN, VK_RETURN, 1);
  } else {
    PostMessageW(h, WM_KEYDOWN, iRealce < static_cast<int>(*i) ? VK_DOWN : VK_UP, 1);
  }
  return FALSE;
}

inline void CALLBACK ProcurarMenu(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), EscolherNoMenuAberto, 0);
}

// The company's dialog, found and typed into from a timer as a user would: the field's text
// selected and typed over, then Enter. Each dialog that comes gets the next text.
struct TPerguntaVista {
  std::wstring sTitulo;
  std::wstring sPergunta;
  std::wstring sAtual;  // of the last dialog
  std::vector<std::wstring> digitar;
  std::size_t nVistas = 0;
  HWND hUltima = nullptr;
  bool bVista = false;
};
inline TPerguntaVista gPergunta;

inline BOOL CALLBACK DigitarNaPergunta(HWND h, LPARAM) {
  HWND hCampo = GetDlgItem(h, kIdPerguntaCampo);
  if (Classe(h) != L"#32770" || !IsWindowVisible(h) || hCampo == nullptr ||
      h == gPergunta.hUltima || gPergunta.nVistas >= gPergunta.digitar.size()) {
    return TRUE;
  }
  gPergunta.bVista = true;
  gPergunta.hUltima = h;
  const std::wstring& sDigitar = gPergunta.digitar[gPergunta.nVistas++];
  gPergunta.sTitulo = Texto(h);
  gPergunta.sPergunta = Texto(GetDlgItem(h, kIdPerguntaTexto));
  gPergunta.sAtual = Texto(hCampo);
  SetFocus(hCampo);
  SendMessageW(hCampo, EM_SETSEL, 0, -1);
  SendMessageW(hCampo, WM_CLEAR, 0, 0);
  for (const wchar_t c : sDigitar) {
    SendMessageW(hCampo, WM_CHAR, c, 1);
  }
  PostMessageW(hCampo, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(hCampo, WM_KEYUP, VK_RETURN, 0xC0000001);
  return FALSE;
}

inline void CALLBACK ProcurarPergunta(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), DigitarNaPergunta, 0);
}

}  // namespace ordivax::teste
