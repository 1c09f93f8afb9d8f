// The folder chooser on Qt: folders only, nothing preselected, no new-folder button. Returns
// the chosen folder's path, or an empty text when the choice was cancelled or the dialog could
// not be opened.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ordivax {

using TSeletorPastaQt = std::function<QString(QWidget* pai, const QString& sTexto)>;

QString SelecionarPastaDoSistema(QWidget* pai, const QString& sTexto);

// The save dialog of a CSV file (the report, the check): a .csv file's path, ".csv" added when
// no extension was typed; empty on cancel.
QString SelecionarArquivoCsv(QWidget* pai, const QString& sTitulo);

}  // namespace ordivax
