// The progress gauge (Gauge1) as a window class of its own: a filled bar and the percentage,
// drawn from a TModeloGauge off screen and copied at once, so that a run's many updates do not
// flicker. The window that creates one passes its TDadosGauge as the creation parameter.
#pragma once

#include <windows.h>

#include "app/formulario.h"

namespace ordivax {

inline constexpr wchar_t kClasseGauge[] = L"TGauge";

struct TDadosGauge {
  TModeloGauge modelo;
  HFONT hFonte = nullptr;
};

// Registers the class once per process.
void RegistrarGauge(HINSTANCE hInstancia);

}  // namespace ordivax
