#include "app/frm_ordivax.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "app/textos_janela.h"
#include "organize/organizar_arquivos.h"

namespace ordivax {

namespace {

// The cursor is the application's, not a window's: busy or normal, whatever the nesting of
// runs (a run started inside another leaves the normal cursor when it ends).
bool gbCursorOcupado = false;

void DefinirCursorDaAplicacao(TCursor cursor) {
  if (cursor == TCursor::crHourGlass && !gbCursorOcupado) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gbCursorOcupado = true;
  } else if (cursor == TCursor::crDefault && gbCursorOcupado) {
    QApplication::restoreOverrideCursor();
    gbCursorOcupado = false;
  }
}

TCaminho CaminhoDoCampo(const QString& sTexto) {
#ifdef _WIN32
  return sTexto.toStdWString();
#else
  return QFile::encodeName(sTexto).toStdString();
#endif
}

// The six window operations of the run, on this window's controls.
class TJanelaQt : public TJanelaOrganizacao {
 public:
  explicit TJanelaQt(TfrmOrdivax& form) : fForm(form) {}

  void ShowMessage(const std::string& sTexto) override {
    MostrarMensagem(&fForm, QString::fromStdString(sTexto));
  }
  void DefinirStatus(const std::string& sTexto) override {
    fForm.Label1->setText(QString::fromStdString(sTexto));
  }
  void DefinirMaximo(std::int32_t nMaximo) override { fForm.Gauge1->SetMaxValue(nMaximo); }
  void DefinirProgresso(std::int32_t nPosicao) override { fForm.Gauge1->SetProgress(nPosicao); }
  void DefinirCursor(TCursor cursor) override { DefinirCursorDaAplicacao(cursor); }
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

 private:
  TfrmOrdivax& fForm;
};

QFont FonteDaJanela() {
  QFont fonte(QStringLiteral("Tahoma"));
  if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    fonte = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fonte.setStyleHint(QFont::SansSerif);
  }
  fonte.setPixelSize(13);
  return fonte;
}

}  // namespace

void MostrarMensagem(QWidget* pai, const QString& sTexto) {
  QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationName(), sTexto, QMessageBox::Ok,
                    pai);
  caixa.setTextFormat(Qt::PlainText);
  caixa.exec();
}

TfrmOrdivax::TfrmOrdivax(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmOrdivax"));
  setWindowTitle(QString::fromUtf8(textos_janela::kTitulo));
  setFont(FonteDaJanela());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // Sizes and positions are those of a 96 DPI screen; Qt scales them to the monitor.
  setFixedSize(448, 169);

  const auto criarRotulo = [this](const char* sNome, const char* sTexto, QRect r) {
    auto* rotulo = new QLabel(QString::fromUtf8(sTexto), this);
    rotulo->setObjectName(QString::fromUtf8(sNome));
    rotulo->setGeometry(r);
    return rotulo;
  };
  const auto criarBotao = [this](const char* sNome, const char* sTexto, QRect r) {
    auto* botao = new QPushButton(QString::fromUtf8(sTexto), this);
    botao->setObjectName(QString::fromUtf8(sNome));
    botao->setGeometry(r);
    botao->setAutoDefault(false);
    botao->setDefault(false);
    return botao;
  };
  const auto criarCampo = [this](const char* sNome, QRect r) {
    auto* campo = new QLineEdit(this);
    campo->setObjectName(QString::fromUtf8(sNome));
    campo->setGeometry(r);
    return campo;
  };

  // Created in the stored order of the layout, top first.
  Label1 = criarRotulo("Label1", "", QRect(0, 153, 448, 16));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Label2 = criarRotulo("Label2", textos_janela::kPastaOrigem, QRect(4, 0, 95, 16));
  Label3 = criarRotulo("Label3", textos_janela::kPastaDestino, QRect(4, 41, 95, 16));
  // The captions fit their text: a font wider than Tahoma widens them instead of cutting the
  // text off.
  for (QLabel* rotulo : {Label2, Label3}) {
    rotulo->resize(std::max(rotulo->width(), rotulo->sizeHint().width()), rotulo->height());
  }
  Gauge1 = new TGauge(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setGeometry(4, 113, 442, 34);
  Edit1 = criarCampo("Edit1", QRect(4, 17, 411, 24));
  Button1 = criarBotao("Button1", textos_janela::kReticencias, QRect(415, 17, 31, 24));
  Button2 = criarBotao("Button2", textos_janela::kConverter, QRect(184, 86, 75, 25));
  Edit2 = criarCampo("Edit2", QRect(4, 58, 411, 24));
  Button3 = criarBotao("Button3", textos_janela::kReticencias, QRect(415, 58, 31, 24));

  // "Converter" comes before the destination field, as in the original layout.
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Edit2);
  setTabOrder(Edit2, Button3);

  connect(Button1, &QPushButton::clicked, this, &TfrmOrdivax::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmOrdivax::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmOrdivax::Button3Click);
  Edit1->setFocus();
}

void TfrmOrdivax::ExecutarProtegido(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(this, QApplication::applicationName(),
                          QStringLiteral("Erro desconhecido."));
  }
}

void TfrmOrdivax::SelecionarPasta(QLineEdit* campo, const QString& sTexto) {
  ExecutarProtegido([&] {
    // The field's text is not offered to the chooser, and a cancelled choice empties it.
    campo->setText(fSeletorPasta(this, sTexto));
  });
}

void TfrmOrdivax::Button1Click() {
  SelecionarPasta(Edit1, QString::fromUtf8(textos_janela::kSelecionarEntrada));
}

void TfrmOrdivax::Button3Click() {
  SelecionarPasta(Edit2, QString::fromUtf8(textos_janela::kSelecionarSaida));
}

void TfrmOrdivax::Button2Click() {
  // The texts are taken before the run lets the window handle anything.
  const TCaminho sOrigem = CaminhoDoCampo(Edit1->text());
  const TCaminho sDestino = CaminhoDoCampo(Edit2->text());
  ++fnExecucoes;
  ExecutarProtegido([&] {
    TJanelaQt janela(*this);
    OrganizarArquivos(sOrigem, sDestino, janela);
  });
  --fnExecucoes;
  if (fnExecucoes == 0 && fbFecharAoTerminar) {
    fbFecharAoTerminar = false;
    close();
  }
}

void TfrmOrdivax::closeEvent(QCloseEvent* evento) {
  if (fnExecucoes > 0) {
    // A run under way is not stopped: the window closes once it is over.
    fbFecharAoTerminar = true;
    evento->ignore();
    return;
  }
  QWidget::closeEvent(evento);
}

void TfrmOrdivax::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (!fbPosicionada) {
    // Centred on the primary screen at first showing; afterwards it stays where the user puts
    // it.
    fbPosicionada = true;
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
      QRect moldura = frameGeometry();
      moldura.moveCenter(tela->availableGeometry().center());
      move(moldura.topLeft());
    }
  }
}

}  // namespace ordivax
