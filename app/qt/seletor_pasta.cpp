#include "app/qt/seletor_pasta.h"

#include <QDir>
#include <QFileDialog>

namespace ordivax {

QString SelecionarPastaDoSistema(QWidget* pai, const QString& sTexto) {
  // Qt's own chooser, read-only: it offers no way to make or rename folders.
  return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(
      pai, sTexto, QString(),
      QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog));
}

}  // namespace ordivax
