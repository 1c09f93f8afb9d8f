// The window's settings in Qt's own place for them (on Linux ~/.config/Ordivax/Ordivax.conf),
// one boolean per check item under its name, the company's CNPJ or CPF under "Empresa", and the
// path of the user's ICP-Brasil authorities under "CadeiaIcp".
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
  std::string LerCadeia() override;
  void GravarCadeia(const std::string& sCadeia) override;

 private:
  QSettings fConfiguracoes{QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ordivax"),
                           QStringLiteral("Ordivax")};
};

}  // namespace ordivax
