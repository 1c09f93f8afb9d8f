/*
 * Builds the Qt window from the kControles table and joins it to the form logic in fLogica.
 * Clicks, menu items and dropped folders go to fLogica, which reads the fields and updates the
 * status, gauge and cursor through the private overrides at the end. When the logic needs an
 * answer from the user, it calls the lambdas set in the constructor, which open dialogs over this
 * window and convert between UTF-16 and QString. The overrides use the control pointers, so they
 * can run only once the constructor has looked those up.
 */
#include "app/qt/frm_ordivax.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "app/qt/pergunta_texto.h"
#include "app/textos_janela.h"

namespace ordivax {

namespace {

QFont FonteDaJanela() {
  QFont fonte(QString::fromUtf8(formulario::kFonte));
  // family() still returns the requested name even when the font is not installed, so this tests
  // the real presence of the font.
  if (!QFontDatabase::hasFamily(fonte.family())) {
    fonte = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fonte.setStyleHint(QFont::SansSerif);
  }
  // Set after the fallback, which replaces the whole font and would drop a size set earlier.
  // Pixels rather than points keep the text in step with the fixed geometry.
  fonte.setPixelSize(formulario::kAlturaFonte);
  return fonte;
}

QRect Retangulo(const TRetangulo& r) {
  return QRect(r.iLeft, r.iTop, r.iWidth, r.iHeight);
}

QString Texto(const std::u16string_view s) {
  // The length is passed because a view need not end in a zero; without it the conversion would
  // read on to the next one.
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void MostrarMensagem(QWidget* pai, const QString& sTexto) {
  QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationName(), sTexto, QMessageBox::Ok,
                    pai);
  // Qt would otherwise guess the format, and a text holding something like "<b>" could be shown as
  // markup.
  caixa.setTextFormat(Qt::PlainText);
  caixa.exec();
}

TfrmOrdivax::TfrmOrdivax(TPreferencias& preferencias, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fLogica(*this, [this](std::u16string_view sTitulo) {
        // The lambda captures this while the controls do not exist yet, so it may only be called
        // after construction.
        return SelecionarPastaDoSistema(this, Texto(sTitulo)).toStdU16String();
      }) {
  fLogica.DefinirSeletorRelatorio([this](std::u16string_view sTitulo,
                                         const TFiltrosArquivo& filtros,
                                         std::u16string_view sSugestao) {
    QStringList lista;
    for (std::string_view sFiltro : filtros) {
      lista << QString::fromUtf8(sFiltro.data(), static_cast<qsizetype>(sFiltro.size()));
    }
    return SelecionarArquivo(this, Texto(sTitulo), lista, Texto(sSugestao)).toStdU16String();
  });
  fLogica.DefinirSeletorEfd([this](std::u16string_view sTitulo, const TFiltrosArquivo& filtros) {
    QStringList lista;
    for (std::string_view sFiltro : filtros) {
      lista << QString::fromUtf8(sFiltro.data(), static_cast<qsizetype>(sFiltro.size()));
    }
    std::vector<std::u16string> arquivos;
    for (const QString& s : SelecionarArquivosExistentes(this, Texto(sTitulo), lista)) {
      arquivos.push_back(s.toStdU16String());
    }
    return arquivos;
  });
  fLogica.DefinirPerguntaTexto([this](std::u16string_view sTitulo, std::u16string_view sPergunta,
                                      std::u16string_view sAtual) -> std::optional<std::u16string> {
    const std::optional<QString> sResposta =
        PerguntarTexto(this, Texto(sTitulo), Texto(sPergunta), Texto(sAtual));
    // A cancelled dialog gives nullopt, whereas a confirmed empty field gives an empty string; the
    // logic can tell the two apart.
    if (!sResposta) {
      return std::nullopt;
    }
    return sResposta->toStdU16String();
  });
  fLogica.DefinirPreferencias(&preferencias);
  setObjectName(QStringLiteral("frmOrdivax"));
  setWindowTitle(QString::fromUtf8(formulario::kTitulo));
  setFont(FonteDaJanela());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // Sizes and positions are those of a 96 DPI screen; Qt scales them to the monitor.
  setFixedSize(formulario::kLarguraCliente, formulario::kAlturaCliente);

  // Created in the stored order of the layout, top first; the table's order is also the tab
  // order of the controls that take focus.
  QWidget* anterior = nullptr;
  for (const TControle& c : kControles) {
    QWidget* w = nullptr;
    const QString sTexto = QString::fromUtf8(c.sTexto);
    // A new kind of control needs a case here: without one w stays null and is used right after
    // the switch.
    switch (c.tipo) {
      case TTipoControle::Rotulo: {
        auto* rotulo = new QLabel(sTexto, this);
        rotulo->setTextFormat(Qt::PlainText);
        rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        w = rotulo;
        break;
      }
      case TTipoControle::Campo:
        w = new QLineEdit(sTexto, this);
        break;
      case TTipoControle::Botao: {
        auto* botao = new QPushButton(sTexto, this);
        botao->setAutoDefault(false);
        botao->setDefault(false);
        w = botao;
        break;
      }
      case TTipoControle::Gauge:
        w = new TGauge(this);
        break;
    }
    // The findChild calls below look for this name and the widget's type, so renaming a row of the
    // table leaves the matching pointer null.
    w->setObjectName(QString::fromUtf8(c.sNome));
    w->setGeometry(Retangulo(c.r));
    if (c.tipo == TTipoControle::Rotulo && !sTexto.isEmpty()) {
      // A caption fits its text: a font wider than Tahoma widens it instead of cutting it off.
      w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
    }
    // Only the sign of iOrdemTab counts here: rows with 0, -1 and 1 link the first to the third
    // and leave the second out of the chain.
    if (c.iOrdemTab >= 0) {
      if (anterior != nullptr) {
        setTabOrder(anterior, w);
      }
      anterior = w;
    }
  }
  Label1 = findChild<QLabel*>(QStringLiteral("Label1"));
  Label2 = findChild<QLabel*>(QStringLiteral("Label2"));
  Label3 = findChild<QLabel*>(QStringLiteral("Label3"));
  Gauge1 = findChild<TGauge*>(QStringLiteral("Gauge1"));
  Edit1 = findChild<QLineEdit*>(QStringLiteral("Edit1"));
  Edit2 = findChild<QLineEdit*>(QStringLiteral("Edit2"));
  Button1 = findChild<QPushButton*>(QStringLiteral("Button1"));
  Button2 = findChild<QPushButton*>(QStringLiteral("Button2"));
  Button3 = findChild<QPushButton*>(QStringLiteral("Button3"));

  // The fields take folders dropped from the file manager, instead of the text of their URLs.
  for (QLineEdit* campo : {Edit1, Edit2}) {
    campo->setAcceptDrops(true);
    campo->installEventFilter(this);
  }
  // Shift+F10 opens the context menu as the Menu key does, of the field that has the focus or
  // of the form, as on Windows.
  auto* atalho = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
  connect(atalho, &QShortcut::activated, this, &TfrmOrdivax::AbrirMenuPeloTeclado);

  connect(Button1, &QPushButton::clicked, this, &TfrmOrdivax::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmOrdivax::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmOrdivax::Button3Click);
  Edit1->setFocus();
}

void TfrmOrdivax::DefinirSeletorRelatorio(TSeletorPastaQt seletor) {
  // Adapts a chooser that takes only a title: the filters and the suggested name are dropped.
  fLogica.DefinirSeletorRelatorio([this, seletor = std::move(seletor)](std::u16string_view sTitulo,
                                                                       const TFiltrosArquivo&,
                                                                       std::u16string_view) {
    return seletor(this, Texto(sTitulo)).toStdU16String();
  });
}

// The menu is built anew at each call, so its enabled items, check marks and captions show the
// state of fLogica at that moment.
QMenu* TfrmOrdivax::CriarMenuContexto() {
  auto* menu = new QMenu(this);
  // What an item does runs once the menu has closed and been deleted: a run, a dialog or the
  // notes' reading let the window handle its events, the menu's deferred deletion among them,
  // and the menu must not be in use then.
  const auto depois = [this, menu](const char* sTexto, std::function<void()> trabalho) {
    QAction* acao = menu->addAction(QString::fromUtf8(sTexto));
    // The queued connection delays the work until control is back in the event loop. With this as
    // its context, the work is dropped if the window is destroyed first.
    connect(acao, &QAction::triggered, this, std::move(trabalho), Qt::QueuedConnection);
    return acao;
  };
  depois(textos_janela::kMenuSimular, [this] { Simular(); });
  depois(textos_janela::kMenuSalvarRelatorio, [this] {
    SalvarRelatorio();
  })->setEnabled(fLogica.TemRelatorio());
  depois(textos_janela::kMenuSalvarConferencia, [this] {
    fLogica.SalvarConferencia();
  })->setEnabled(fLogica.TemConferencia());
  depois(textos_janela::kMenuSalvarNotas, [this] {
    fLogica.SalvarNotas();
  })->setEnabled(fLogica.TemNotas());
  depois(textos_janela::kMenuConferirEfd, [this] {
    fLogica.ConferirEfd();
  })->setEnabled(fLogica.TemConferenciaEfd());
  for (TItemMarcavel item : kItensMarcaveis) {
    QAction* acao = menu->addAction(QString::fromUtf8(TextoDoItem(item)));
    acao->setCheckable(true);
    acao->setChecked(fLogica.Marcado(item));
    // Called directly, not queued. The tick comes from Marcado when a menu is built, so the next
    // menu shows whatever fLogica then holds.
    connect(acao, &QAction::triggered, this, [this, item] { fLogica.Alternar(item); });
  }
  const std::string sEmpresa = fLogica.TextoMenuEmpresa();
  depois(sEmpresa.c_str(), [this] { fLogica.PerguntarEmpresa(); });
  const std::string sCadeia = fLogica.TextoMenuCadeia();
  depois(sCadeia.c_str(), [this] { fLogica.PerguntarCadeia(); });
  return menu;
}

void TfrmOrdivax::contextMenuEvent(QContextMenuEvent* evento) {
  // The fields keep their own edit menu; everything else of the window shows this one.
  QMenu* menu = CriarMenuContexto();
  // popup returns while the menu is still open, so the menu cannot be a local object and deletes
  // itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(evento->globalPos());
}

void TfrmOrdivax::AbrirMenuPeloTeclado() {
  // A focused button does not handle the event, so Qt passes it up to the form and
  // contextMenuEvent opens the form's menu at the button's centre.
  QWidget* alvo = focusWidget() != nullptr ? focusWidget() : this;
  const QPoint centro = alvo->rect().center();
  QContextMenuEvent evento(QContextMenuEvent::Keyboard, centro, alvo->mapToGlobal(centro));
  QCoreApplication::sendEvent(alvo, &evento);
}

// Sees the events of both fields before they do: true ends the handling here, false lets the field
// treat the event as usual.
bool TfrmOrdivax::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto != Edit1 && objeto != Edit2) {
    return QWidget::eventFilter(objeto, evento);
  }
  switch (evento->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and drag move events both derive from QDropEvent, so one cast serves the two.
      auto* arrasto = static_cast<QDropEvent*>(evento);
      if (!arrasto->mimeData()->hasUrls()) {
        return false;  // text is the field's own business
      }
      arrasto->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* soltura = static_cast<QDropEvent*>(evento);
      if (!soltura->mimeData()->hasUrls()) {
        return false;
      }
      std::vector<std::u16string> itens;
      for (const QUrl& url : soltura->mimeData()->urls()) {
        // Web links and other non-local URLs are skipped, so the list handed to Soltar may be
        // empty. On Windows "C:/notas" becomes "C:\notas".
        if (url.isLocalFile()) {
          itens.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdU16String());
        }
      }
      fLogica.Soltar(objeto == Edit1 ? TCampo::Origem : TCampo::Destino, itens);
      soltura->acceptProposedAction();
      return true;
    }
    default:
      return false;
  }
}

void TfrmOrdivax::DefinirDicaStatus(const std::string& sTexto) {
  Label1->setToolTip(QString::fromStdString(sTexto));
}

void TfrmOrdivax::DefinirSeletorPasta(TSeletorPastaQt seletor) {
  // Replaces the system chooser given in the constructor; the wrapper supplies this window as
  // parent and converts the texts.
  fLogica.DefinirSeletorPasta([this, seletor = std::move(seletor)](std::u16string_view sTitulo) {
    return seletor(this, Texto(sTitulo)).toStdU16String();
  });
}

std::u16string TfrmOrdivax::TextoDoCampo(TCampo campo) {
  return Campo(campo)->text().toStdU16String();
}

void TfrmOrdivax::DefinirTextoDoCampo(TCampo campo, std::u16string_view sTexto) {
  Campo(campo)->setText(Texto(sTexto));
}

void TfrmOrdivax::DefinirStatus(const std::string& sTexto) {
  Label1->setText(QString::fromStdString(sTexto));
}

void TfrmOrdivax::MostrarMensagem(const std::string& sTexto) {
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  ordivax::MostrarMensagem(this, QString::fromStdString(sTexto));
}

void TfrmOrdivax::MostrarErro(const std::string& sTexto) {
  QMessageBox::critical(this, QApplication::applicationName(), QString::fromStdString(sTexto));
}

// Qt keeps override cursors on a stack, so each call with true needs one with false; two in a row
// with true would need two restores.
void TfrmOrdivax::AplicarCursor(bool bOcupado) {
  if (bOcupado) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TfrmOrdivax::ProcessarMensagens() {
  // Clicks and close requests can arrive in here, so handlers of this window may be entered again
  // before the caller continues.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmOrdivax::closeEvent(QCloseEvent* evento) {
  // FecharAgora also ends up here through close(), so the window goes away only if PodeFechar
  // agrees by then.
  if (!fLogica.PodeFechar()) {
    evento->ignore();
    return;
  }
  QWidget::closeEvent(evento);
}

void TfrmOrdivax::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (!fbPosicionada) {
    // Centred on the primary screen at first showing; afterwards it stays where the user moves
    // it.
    fbPosicionada = true;
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
      // The frame's size includes the title bar and borders. An available area of 1920 by 1040 at
      // 0,0 and a frame of 450 by 200 give a top left corner of 735,420.
      QRect moldura = frameGeometry();
      moldura.moveCenter(tela->availableGeometry().center());
      move(moldura.topLeft());
    }
  }
}

}  // namespace ordivax
