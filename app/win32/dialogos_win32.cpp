#include "app/win32/dialogos_win32.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>

#include "app/textos_janela.h"
#include "app/win32/texto_win32.h"

namespace ordivax {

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

std::u16string SelecionarArquivo(HWND hDono, std::u16string_view sTitulo,
                                 const TFiltrosArquivo& filtros, std::u16string_view sSugestao) {
  const std::wstring sTexto = Largo(sTitulo);
  // "Descrição (*.ext)", its pattern, ... and an empty one at the end.
  std::wstring sFiltro;
  for (std::string_view s : filtros) {
    sFiltro += Largo(s);
    sFiltro.push_back(L'\0');
    sFiltro += L"*" + Largo(ExtensaoDoFiltro(s));
    sFiltro.push_back(L'\0');
  }
  // A name typed without an extension takes the chosen kind's (the system uses the filter's
  // when a default extension is set at all).
  const std::wstring sPadrao =
      filtros.empty() ? std::wstring() : Largo(ExtensaoDoFiltro(filtros.front()).substr(1));
  std::wstring sArquivo(32768, L'\0');  // long paths too
  // It opens at the suggestion: its folder, and its name in the field.
  std::copy_n(sSugestao.begin(), std::min(sSugestao.size(), sArquivo.size() - 1), sArquivo.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hDono;
  ofn.lpstrFilter = sFiltro.c_str();
  ofn.lpstrFile = sArquivo.data();
  ofn.nMaxFile = static_cast<DWORD>(sArquivo.size());
  ofn.lpstrTitle = sTexto.c_str();
  ofn.lpstrDefExt = sPadrao.empty() ? nullptr : sPadrao.c_str();
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!GetSaveFileNameW(&ofn)) {
    return {};
  }
  sArquivo.resize(std::wcslen(sArquivo.c_str()));
  return std::u16string(sArquivo.begin(), sArquivo.end());
}

std::vector<std::u16string> SelecionarArquivosExistentes(HWND hDono, std::u16string_view sTitulo,
                                                         const TFiltrosArquivo& filtros) {
  const std::wstring sTexto = Largo(sTitulo);
  std::wstring sFiltro;
  for (std::string_view s : filtros) {
    sFiltro += Largo(s);
    sFiltro.push_back(L'\0');
    sFiltro += L"*" + Largo(ExtensaoDoFiltro(s));
    sFiltro.push_back(L'\0');
  }
  // With several chosen: the folder, then each name, each ended by a NUL, a NUL at the end.
  std::wstring sArquivos(1 << 16, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hDono;
  ofn.lpstrFilter = sFiltro.c_str();
  ofn.lpstrFile = sArquivos.data();
  ofn.nMaxFile = static_cast<DWORD>(sArquivos.size());
  ofn.lpstrTitle = sTexto.c_str();
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
              OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&ofn)) {
    return {};
  }
  std::vector<std::wstring> partes;
  for (std::size_t i = 0; i < sArquivos.size() && sArquivos[i] != L'\0';) {
    const std::size_t n = std::wcslen(sArquivos.c_str() + i);
    partes.emplace_back(sArquivos, i, n);
    i += n + 1;
  }
  std::vector<std::u16string> r;
  const auto u16 = [](const std::wstring& s) { return std::u16string(s.begin(), s.end()); };
  if (partes.size() == 1) {
    r.push_back(u16(partes[0]));  // one file: its whole path
    return r;
  }
  for (std::size_t i = 1; i < partes.size(); ++i) {
    std::wstring s = partes[0];
    if (!s.empty() && s.back() != L'\\') {
      s.push_back(L'\\');
    }
    r.push_back(u16(s + partes[i]));
  }
  return r;
}

}  // namespace ordivax
