// The small dialog that asks for one line of text on Qt: the question above a field that holds
// the current value, OK and Cancel. What was typed, or nothing on cancel.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ordivax {

// The dialog's object name, by which tests find it.
inline constexpr const char* kNomeDialogoPergunta = "dlgPergunta";

std::optional<QString> PerguntarTexto(QWidget* pai, const QString& sTitulo,
                                      const QString& sPergunta, const QString& sAtual);

}  // namespace ordivax
