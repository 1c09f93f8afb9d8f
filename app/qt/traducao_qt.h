// Qt's own texts in Brazilian Portuguese (the file dialogs' "Salvar", "Cancelar"..., the fields'
// "Copiar", "Colar"...) and Brazil's dates and numbers, whatever the system's language: the rest
// of the window is Portuguese.
// The translations come from Debian's qt6-translations-l10n.
#pragma once

class QCoreApplication;

namespace ordivax {

// Installs them in the application; false when they cannot be found (the texts stay Qt's).
bool CarregarTraducoesDoQt(QCoreApplication& app);

}  // namespace ordivax
