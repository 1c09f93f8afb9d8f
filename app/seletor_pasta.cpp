#include "app/seletor_pasta.h"

#include <QDir>
#include <QFileDialog>

#ifdef _WIN32
#include <windows.h>

#include <shlobj.h>
#endif

namespace ordivax {

QString SelecionarPastaDoSistema(QWidget* pai, const QString& sTexto) {
#ifdef _WIN32
  // The shell's folder browser in its resizable style, file-system folders only, without the
  // new-folder button; the text stands above the tree, which starts at the desktop.
  wchar_t sCaminho[MAX_PATH] = {};
  const std::wstring sTitulo = sTexto.toStdWString();
  BROWSEINFOW info{};
  info.hwndOwner = pai != nullptr ? reinterpret_cast<HWND>(pai->window()->winId()) : nullptr;
  info.lpszTitle = sTitulo.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&info);
  if (pidl == nullptr) {
    return {};
  }
  const bool bOk = SHGetPathFromIDListW(pidl, sCaminho) != FALSE;
  CoTaskMemFree(pidl);
  return bOk ? QString::fromWCharArray(sCaminho) : QString();
#else
  // Qt's own chooser, read-only: it offers no way to make or rename folders.
  return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(
      pai, sTexto, QString(),
      QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog));
#endif
}

}  // namespace ordivax
