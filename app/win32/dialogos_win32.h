// The common dialogs of the window: the message box (a seam the window's tests replace), the
// shell's folder browser and the save dialog of the CSV files (the report, the check).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace ordivax {

// A message box as MessageBoxW shows it: owner, text, caption, MB_* style; returns the button.
using TCaixaMensagem = std::function<int(HWND hDono, const std::wstring& sTexto,
                                         const std::wstring& sTitulo, UINT iEstilo)>;

// The shell's folder browser: nothing preselected, file-system folders only, no new-folder
// button, the text above the tree. Empty on cancel or when it cannot open.
std::u16string SelecionarPastaDoSistema(HWND hDono, std::u16string_view sTitulo);

// The save dialog of a CSV file (.csv added when no extension is typed); empty on cancel.
std::u16string SelecionarArquivoCsv(HWND hDono, std::u16string_view sTitulo);

}  // namespace ordivax
