/*
 * Asks its question in a modal dialog and blocks until the user closes it.
 */
#include "app/qt/pergunta_texto.h"

#include <QInputDialog>
#include <QLineEdit>

namespace ordivax {

std::optional<QString> PerguntarTexto(QWidget* pai, const QString& sTitulo,
                                      const QString& sPergunta, const QString& sAtual) {
  QInputDialog dialogo(pai);
  dialogo.setObjectName(QString::fromLatin1(kNomeDialogoPergunta));
  dialogo.setInputMode(QInputDialog::TextInput);
  dialogo.setWindowTitle(sTitulo);
  dialogo.setLabelText(sPergunta);
  dialogo.setTextValue(sAtual);
  // Escape counts as cancel too; OK on an empty field returns an empty string, not nullopt.
  if (dialogo.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return dialogo.textValue();
}

}  // namespace ordivax
