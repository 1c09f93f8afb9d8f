// Start-up of the Ordivax window on Windows: COM as a single-threaded apartment (the shell's
// folder browser relies on it), the common controls, one window, the message loop until it
// closes. The process ends with exit code 0.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "app/win32/frm_ordivax.h"
#include "app/win32/preferencias_registro.h"

int WINAPI WinMain(HINSTANCE hInstancia, HINSTANCE /*hAnterior*/, LPSTR /*sLinha*/,
                   int nComoMostrar) {
  const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controles);
  {
    ordivax::TPreferenciasRegistro preferencias;
    ordivax::TfrmOrdivax frmOrdivax(hInstancia, preferencias);
    if (frmOrdivax.Handle() != nullptr) {
      frmOrdivax.Mostrar(nComoMostrar);
      frmOrdivax.ExecutarLacoMensagens();
    }
  }
  if (SUCCEEDED(hrCom)) {
    CoUninitialize();
  }
  return 0;
}
