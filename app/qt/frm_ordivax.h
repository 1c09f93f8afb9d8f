// The program's one window on Qt: the controls of the shared table, bound to the shared handler
// logic. The run reaches the window only through the six window operations.
//
// An exception that escapes a handler is shown in an error box; the window keeps its state and
// the program goes on. Closing the window while a run is under way lets the run finish first.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/formulario.h"
#include "app/qt/gauge.h"
#include "app/qt/seletor_pasta.h"

namespace ordivax {

class TfrmOrdivax : public QWidget, private TVisaoFormulario {
  Q_OBJECT

 public:
  // The window's settings are kept in preferencias (Qt's settings, or a test's), which outlives
  // the window.
  explicit TfrmOrdivax(TPreferencias& preferencias, QWidget* parent = nullptr);

  // Replace the folder chooser and the report's save dialog (tests inject their own).
  void DefinirSeletorPasta(TSeletorPastaQt seletor);
  void DefinirSeletorRelatorio(TSeletorPastaQt seletor);
  // The open dialog of "Conferir com a EFD…" (tests replace it).
  void DefinirSeletorEfd(TSeletorArquivosAbrir seletor) {
    fLogica.DefinirSeletorEfd(std::move(seletor));
  }
  void DefinirOpcoes(TOpcoesOrganizacao opcoes) { fLogica.DefinirOpcoes(std::move(opcoes)); }
  // The context menu of the form, its labels and the gauge: "Simular…", "Salvar relatório…",
  // "Salvar conferência…", "Salvar notas…" and "Conferir com a EFD…" (disabled before the first
  // run or preview) and the
  // check items ("Reconhecer também pelo conteúdo do XML", "Abrir também arquivos .zip", "Uma
  // pasta para cada emitente", "Conferir as assinaturas"), kept in the settings, then "Empresa…"
  // (with the company, once one is set) and "Certificados da ICP-Brasil…" (with the file, once
  // one is set). The caller owns it.
  QMenu* CriarMenuContexto();
  // Runs a handler; an exception that escapes it is shown in an error box.
  void ExecutarProtegido(const std::function<void()>& handler) {
    fLogica.ExecutarProtegido(handler);
  }
  // How many runs are under way (a run started from inside another counts too).
  int ExecucoesEmAndamento() const { return fLogica.ExecucoesEmAndamento(); }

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
  void Button1Click() { fLogica.Button1Click(); }
  void Button2Click() { fLogica.Button2Click(); }
  void Button3Click() { fLogica.Button3Click(); }
  void Simular() { fLogica.Simular(); }
  void SalvarRelatorio() { fLogica.SalvarRelatorio(); }
  void AlternarConteudo() { fLogica.AlternarConteudo(); }
  // Shift+F10: the context menu of the field that has the focus, or of the form.
  void AbrirMenuPeloTeclado();

 protected:
  void closeEvent(QCloseEvent* evento) override;
  void contextMenuEvent(QContextMenuEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  // Edit1 and Edit2 take folders dropped from the file manager.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // TVisaoFormulario
  std::u16string TextoDoCampo(TCampo campo) override;
  void DefinirTextoDoCampo(TCampo campo, std::u16string_view sTexto) override;
  void DefinirStatus(const std::string& sTexto) override;
  void DefinirMaximo(std::int32_t nMaximo) override { Gauge1->SetMaxValue(nMaximo); }
  void DefinirProgresso(std::int32_t nPosicao) override { Gauge1->SetProgress(nPosicao); }
  void MostrarMensagem(const std::string& sTexto) override;
  void MostrarErro(const std::string& sTexto) override;
  void AplicarCursor(bool bOcupado) override;
  void ProcessarMensagens() override;
  void FecharAgora() override { close(); }
  void DefinirDicaStatus(const std::string& sTexto) override;

  QLineEdit* Campo(TCampo campo) const { return campo == TCampo::Origem ? Edit1 : Edit2; }

  TLogicaFormulario fLogica;
  bool fbPosicionada = false;
};

// Shows a text in a modal box with one OK button and no icon, captioned with the application's
// name.
void MostrarMensagem(QWidget* pai, const QString& sTexto);

}  // namespace ordivax
