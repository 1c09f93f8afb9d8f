// The six window operations through which the organizing run shows itself. The window binds
// them to its controls; the command line to the terminal; tests record them.
#pragma once

#include <cstdint>
#include <string>

namespace ordivax {

enum class TCursor { crDefault, crHourGlass };

class TJanelaOrganizacao {
 public:
  virtual ~TJanelaOrganizacao() = default;

  // A modal message box with the text (UTF-8); returns when the user has closed it.
  virtual void ShowMessage(const std::string& sTexto) = 0;
  // The status line (Label1.Caption).
  virtual void DefinirStatus(const std::string& sTexto) = 0;
  // The gauge's maximum (Gauge1.MaxValue): the number of listed files.
  virtual void DefinirMaximo(std::int32_t nMaximo) = 0;
  // The gauge's position (Gauge1.Progress).
  virtual void DefinirProgresso(std::int32_t nPosicao) = 0;
  // The application's mouse cursor (Screen.Cursor).
  virtual void DefinirCursor(TCursor cursor) = 0;
  // Handles every pending window message and returns (Application.ProcessMessages).
  virtual void ProcessMessages() = 0;
};

}  // namespace ordivax
