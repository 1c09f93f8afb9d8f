// Driving the Qt window as a user does, for its tests: the message boxes read and closed, the
// small dialogs typed into, the context menu opened as a right click opens it and its items
// picked with the keyboard.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

namespace ordivax::teste {

// What a message box showed.
struct TCaixa {
  QString sTitulo;
  QString sTexto;
  QMessageBox::Icon icone = QMessageBox::NoIcon;
  int nBotoes = 0;
};

// Closes the next modal box from a timer and tells what it showed.
class TFechaCaixas : public QObject {
 public:
  TFechaCaixas() {
    connect(&fTimer, &QTimer::timeout, this, [this] {
      auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (caixa == nullptr) {
        return;
      }
      fCaixas.push_back({caixa->windowTitle(), caixa->text(), caixa->icon(),
                         static_cast<int>(caixa->buttons().size())});
      caixa->buttons().first()->click();
    });
    fTimer.start(20);
  }
  std::vector<TCaixa> fCaixas;
  // The text of the box closed last; empty before the first.
  QString UltimoTexto() const { return fCaixas.empty() ? QString() : fCaixas.back().sTexto; }
  // The box closed last.
  const TCaixa& UltimaCaixa() const {
    if (fCaixas.empty()) {
      throw std::runtime_error("nenhuma caixa foi mostrada");
    }
    return fCaixas.back();
  }

 private:
  QTimer fTimer;
};

// Types into the next text dialog from a timer, as a user would (the field's text selected and
// typed over, then Enter), and tells what it asked.
class TDigitaNaPergunta : public QObject {
 public:
  TDigitaNaPergunta() {
    connect(&fTimer, &QTimer::timeout, this, [this] {
      auto* dialogo = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (dialogo == nullptr || dialogo->objectName() != QLatin1String("dlgPergunta") ||
          fFila.empty() || dialogo == fUltimo) {
        return;
      }
      fUltimo = dialogo;
      const QString fsDigitar = fFila.takeFirst();
      auto* campo = dialogo->findChild<QLineEdit*>();
      sTitulo = dialogo->windowTitle();
      sPergunta = dialogo->labelText();
      sAtual = campo->text();
      campo->selectAll();
      if (fsDigitar.isEmpty()) {
        QTest::keyClick(campo, Qt::Key_Delete);
      } else {
        QTest::keyClicks(campo, fsDigitar);
      }
      QTest::keyClick(campo, Qt::Key_Return);
    });
    fTimer.start(20);
  }
  // What the next dialog gets typed ("" empties its field); each call, one more dialog.
  void Digitar(const QString& s) { fFila.append(s.isNull() ? QString("") : s); }
  QString sTitulo, sPergunta, sAtual;

 private:
  QTimer fTimer;
  QStringList fFila;
  QPointer<QInputDialog> fUltimo;
};

// Opens the window's menu as a right click does and picks the item with the keyboard, as a user
// would: the menu closes and is deleted as in use.
inline void EscolherNoMenu(QWidget& form, const char* sItem) {
  const QPoint ponto(200, 100);
  QContextMenuEvent evento(QContextMenuEvent::Mouse, ponto, form.mapToGlobal(ponto));
  QCoreApplication::sendEvent(&form, &evento);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu != nullptr);
  for (QAction* a : menu->actions()) {
    if (a->text() == QString::fromUtf8(sItem)) {
      menu->setActiveAction(a);
    }
  }
  QVERIFY(menu->activeAction() != nullptr);
  QTest::keyClick(menu, Qt::Key_Return);
}

// Triggers an item of a menu made by CriarMenuContexto and lets its queued work run.
inline void Acionar(QAction* acao) {
  acao->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The texts of a menu's items, in their order.
inline QStringList TextosDoMenu(const QMenu& menu) {
  QStringList textos;
  for (const QAction* a : menu.actions()) {
    textos << a->text();
  }
  return textos;
}

// A menu's item by its text.
inline QAction* Item(const QMenu& menu, const char* sTexto) {
  for (QAction* a : menu.actions()) {
    if (a->text() == QString::fromUtf8(sTexto)) {
      return a;
    }
  }
  throw std::runtime_error(std::string("item de menu ausente: ") + sTexto);
}

}  // namespace ordivax::teste
