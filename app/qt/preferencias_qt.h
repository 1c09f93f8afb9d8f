// The window's settings in Qt's own place for them (on Linux ~/.config/Ordivax/Ordivax.conf),
// one boolean per check item under its name, and the company's CNPJ or CPF under "Empresa".
#pragma once

#include <QSettings>

#include "app/formulario.h"

namespace ordivax {

class TPreferenciasQt : public TPreferencias {
 public:
  bool Ler(TItemMarcavel item) override;
  void Gravar(TItemMarcavel item, bool bMarcado) override;
  std::string LerEmpresa() override;
  void GravarEmpresa(const std::string& sEmpresa) override;

 private:
  QSettings fConfiguracoes{QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ordivax"),
                           QStringLiteral("Ordivax")};
};

}  // namespace ordivax
