// Start-up of the Ordivax window: one application, one window, the event loop until it closes.
#include <QApplication>
#include <QIcon>

#include "app/frm_ordivax.h"
#include "app/textos_janela.h"

#ifdef _WIN32
#include <objbase.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The shell's folder browser needs a single-threaded apartment on this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(ordivax::textos_janela::kTitulo));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
  QApplication::setDesktopFileName(QStringLiteral("ordivax"));
  QIcon icone;
  for (int n : {16, 24, 32, 48, 256}) {
    icone.addFile(QStringLiteral(":/icones/ordivax-%1.png").arg(n), QSize(n, n));
  }
  QApplication::setWindowIcon(icone);

  ordivax::TfrmOrdivax frmOrdivax;
  frmOrdivax.show();
  QApplication::exec();
  return 0;
}
