// The common dialogs of the window: the message box (a seam the window's tests replace), the
// shell's folder browser and the save dialog of the CSV files (the report, the check).
#pragma once

#include "app/formulario.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ordivax {

// A message box as MessageBoxW shows it: owner, text, caption, MB_* style; returns the button.
using TCaixaMensagem = std::function<int(HWND hDono, const std::wstring& sTexto,
                                         const std::wstring& sTitulo, UINT iEstilo)>;

// The shell's folder browser: nothing preselected, file-system folders only, no new-folder
// button, the text above the tree. Empty on cancel or when it cannot open.
std::u16string SelecionarPastaDoSistema(HWND hDono, std::u16string_view sTitulo);

// The save dialog of a file of one of the kinds filtros offers ("Descrição (*.ext)"), the chosen
// kind's extension added when none is typed; empty on cancel. It opens at sSugestao (a folder
// and a name).
std::u16string SelecionarArquivo(HWND hDono, std::u16string_view sTitulo,
                                 const TFiltrosArquivo& filtros, std::u16string_view sSugestao);

// The open dialog of one or several existing files of the kinds filtros offers: their paths, or
// none on cancel.
std::vector<std::u16string> SelecionarArquivosExistentes(HWND hDono, std::u16string_view sTitulo,
                                                         const TFiltrosArquivo& filtros);

}  // namespace ordivax
