/*
 * Reads and writes the window's settings through fConfiguracoes: a boolean for a check item, text
 * for Empresa and CadeiaIcp. Each write is followed by sync, so it does not wait for a later
 * flush.
 */
#include "app/qt/preferencias_qt.h"

namespace ordivax {

bool TPreferenciasQt::Ler(TItemMarcavel item) {
  // An item with no stored value reads as unchecked.
  return fConfiguracoes.value(QString::fromLatin1(NomeDaPreferencia(item)), false).toBool();
}

void TPreferenciasQt::Gravar(TItemMarcavel item, bool bMarcado) {
  fConfiguracoes.setValue(QString::fromLatin1(NomeDaPreferencia(item)), bMarcado);
  fConfiguracoes.sync();
}

std::string TPreferenciasQt::LerEmpresa() {
  // With nothing stored, the result is an empty string.
  return fConfiguracoes.value(QStringLiteral("Empresa"), QString()).toString().toStdString();
}

void TPreferenciasQt::GravarEmpresa(const std::string& sEmpresa) {
  fConfiguracoes.setValue(QStringLiteral("Empresa"), QString::fromStdString(sEmpresa));
  fConfiguracoes.sync();
}

std::string TPreferenciasQt::LerCadeia() {
  return fConfiguracoes.value(QStringLiteral("CadeiaIcp"), QString()).toString().toStdString();
}

void TPreferenciasQt::GravarCadeia(const std::string& sCadeia) {
  fConfiguracoes.setValue(QStringLiteral("CadeiaIcp"), QString::fromStdString(sCadeia));
  fConfiguracoes.sync();
}

}  // namespace ordivax
