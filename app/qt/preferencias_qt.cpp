#include "app/qt/preferencias_qt.h"

namespace ordivax {

bool TPreferenciasQt::Ler(TItemMarcavel item) {
  return fConfiguracoes.value(QString::fromLatin1(NomeDaPreferencia(item)), false).toBool();
}

void TPreferenciasQt::Gravar(TItemMarcavel item, bool bMarcado) {
  fConfiguracoes.setValue(QString::fromLatin1(NomeDaPreferencia(item)), bMarcado);
  fConfiguracoes.sync();
}

}  // namespace ordivax
