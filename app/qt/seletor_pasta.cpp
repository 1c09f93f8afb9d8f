/*
 * Wraps Qt's own file dialogs rather than the desktop's native ones, and returns paths with the
 * system's separators, empty when the user cancels.
 */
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

QString SelecionarArquivo(QWidget* pai, const QString& sTitulo, const QStringList& filtros,
                          const QString& sSugestao) {
  // Starts as the first kind offered; the dialog writes back the filter in force when it closes,
  // and that one decides the extension below.
  QString sEscolhido = filtros.isEmpty() ? QString() : filtros.front();
  QString sArquivo =
      QFileDialog::getSaveFileName(pai, sTitulo, sSugestao, filtros.join(QStringLiteral(";;")),
                                   &sEscolhido, QFileDialog::DontUseNativeDialog);
  // Only a name without a suffix is completed: "notas" under "CSV (*.csv)" becomes "notas.csv",
  // while "notas.txt" stays. The empty test keeps a cancelled choice from turning into a bare
  // extension.
  if (!sArquivo.isEmpty() && QFileInfo(sArquivo).suffix().isEmpty()) {
    sArquivo += QString::fromUtf8(ExtensaoDoFiltro(sEscolhido.toStdString()));
  }
  return QDir::toNativeSeparators(sArquivo);
}

QStringList SelecionarArquivosExistentes(QWidget* pai, const QString& sTitulo,
                                         const QStringList& filtros) {
  QStringList arquivos = QFileDialog::getOpenFileNames(
      pai, sTitulo, QString(), filtros.join(QStringLiteral(";;")), nullptr,
      QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
  for (QString& s : arquivos) {
    s = QDir::toNativeSeparators(s);
  }
  return arquivos;
}

}  // namespace ordivax
