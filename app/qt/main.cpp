// Start-up of the Ordivax window on Qt: one application, one window, the event loop until it
// closes.
#include <QApplication>
#include <QIcon>

#include "app/qt/frm_ordivax.h"
#include "app/qt/preferencias_qt.h"
#include "app/qt/traducao_qt.h"
#include "app/textos_janela.h"
#include "ordivax_versao.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ordivax::CarregarTraducoesDoQt(app);
  QApplication::setApplicationName(QString::fromUtf8(ordivax::textos_janela::kTitulo));
  QApplication::setApplicationVersion(QStringLiteral(ORDIVAX_VERSAO));
  QApplication::setDesktopFileName(QStringLiteral("ordivax"));
  QIcon icone;
  for (int n : {16, 24, 32, 48, 256}) {
    icone.addFile(QStringLiteral(":/icones/ordivax-%1.png").arg(n), QSize(n, n));
  }
  QApplication::setWindowIcon(icone);

  ordivax::TPreferenciasQt preferencias;
  ordivax::TfrmOrdivax frmOrdivax(preferencias);
  frmOrdivax.show();
  QApplication::exec();
  return 0;
}
