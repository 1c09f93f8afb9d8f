// The folder chooser on Qt: folders only, nothing preselected, no new-folder button. Returns
// the chosen folder's path, or an empty text when the choice was cancelled or the dialog could
// not be opened.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ordivax {

using TSeletorPastaQt = std::function<QString(QWidget* pai, const QString& sTexto)>;

QString SelecionarPastaDoSistema(QWidget* pai, const QString& sTexto);

// The save dialog of a file (the report, the check, the notes) of one of the kinds filtros offers
// ("Descrição (*.ext)"): its path, the chosen kind's extension added when none was typed; empty
// on cancel. It opens at sSugestao (a folder and a name).
QString SelecionarArquivo(QWidget* pai, const QString& sTitulo, const QStringList& filtros,
                          const QString& sSugestao = QString());

// The open dialog of one or several existing files (the EFD's) of the kinds filtros offers:
// their paths; none on cancel.
QStringList SelecionarArquivosExistentes(QWidget* pai, const QString& sTitulo,
                                         const QStringList& filtros);

}  // namespace ordivax
