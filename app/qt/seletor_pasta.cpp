#include "app/qt/seletor_pasta.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/formulario.h"

namespace ordivax {

QString SelecionarPastaDoSistema(QWidget* pai, const QString& sTexto) {
  // Qt's own chooser, read-only: it offers no way to make or rename folders.
  return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(
      pai, sTexto, QString(),
      QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog));
}

QString SelecionarArquivoCsv(QWidget* pai, const QString& sTitulo) {
  QString sArquivo = QFileDialog::getSaveFileName(
      pai, sTitulo, QString(), QString::fromUtf8(textos_janela::kFiltroRelatorio), nullptr,
      QFileDialog::DontUseNativeDialog);
  if (!sArquivo.isEmpty() && QFileInfo(sArquivo).suffix().isEmpty()) {
    sArquivo += QStringLiteral(".csv");
  }
  return QDir::toNativeSeparators(sArquivo);
}

}  // namespace ordivax
