// The program's one window: two folder fields with their "..." choosers, the "Converter"
// button that runs the organizing run, a progress gauge and a status line. The run reaches the
// window only through the six window operations, bound here to the controls.
//
// An exception that escapes a handler is shown in an error box; the window keeps its state and
// the program goes on. Closing the window while a run is under way lets the run finish first.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "app/gauge.h"
#include "app/seletor_pasta.h"

namespace ordivax {

class TfrmOrdivax : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmOrdivax(QWidget* parent = nullptr);

  // Replaces the folder chooser (tests inject one of their own).
  void DefinirSeletorPasta(TSeletorPasta seletor) { fSeletorPasta = std::move(seletor); }
  // Runs a handler; an exception that escapes it is shown in an error box.
  void ExecutarProtegido(const std::function<void()>& handler);
  // How many runs are under way (a run started from inside another counts too).
  int ExecucoesEmAndamento() const { return fnExecucoes; }

  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
  QLabel* Label1;
  QLineEdit* Edit2;
  QPushButton* Button3;
  QLabel* Label2;
  QLabel* Label3;
  TGauge* Gauge1;

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void closeEvent(QCloseEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  void SelecionarPasta(QLineEdit* campo, const QString& sTexto);

  TSeletorPasta fSeletorPasta = SelecionarPastaDoSistema;
  int fnExecucoes = 0;
  bool fbFecharAoTerminar = false;
  bool fbPosicionada = false;
};

// Shows a text in a modal box with one OK button and no icon, captioned with the application's
// name.
void MostrarMensagem(QWidget* pai, const QString& sTexto);

}  // namespace ordivax
