// The window driven through its real widgets on the offscreen platform.
#include "app/qt/frm_ordivax.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/qt/preferencias_qt.h"
#include "app/qt/traducao_qt.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "tests/janela_qt_usuario.h"
#include "tests/preferencias_de_teste.h"

namespace fs = std::filesystem;
using ordivax::TfrmOrdivax;
using ordivax::teste::Acionar;
using ordivax::teste::EscolherNoMenu;
using ordivax::teste::Item;
using ordivax::teste::TCaixa;
using ordivax::teste::TDigitaNaPergunta;
using ordivax::teste::TextosDoMenu;
using ordivax::teste::TFechaCaixas;

namespace {

// The 44 digits follow the NF-e access key layout, which the expected destination paths depend on:
// 35 is the state, 2607 the year and month, 11222333000181 the issuer's CNPJ, 55 the model.
// Changing a digit here means changing those paths too.
const std::string kChave = "35260711222333000181550010000001231123456786";

// The runs of these tests see 2026, whatever the machine's date.
ordivax::TOpcoesOrganizacao Em2026() {
  ordivax::TOpcoesOrganizacao opcoes;
  // Only the clock is replaced, by one that answers the same year at each call; the other options
  // keep their defaults.
  opcoes.relogio = [] { return 2026; };
  return opcoes;
}

// A source folder "o" with n valid invoices and an empty destination "d", typed into the form,
// which is shown.
void PrepararPastas(const ordivax::teste::TPastaTemporaria& tmp, TfrmOrdivax& form, int n) {
  // Every invoice has the same key and so the same file name; the numbered subfolders "o/0", "o/1"
  // and so on keep them from overwriting each other.
  for (int i = 0; i < n; ++i) {
    ordivax::teste::EscreverArquivo(
        tmp.Caminho() / "o" / std::to_string(i) / (kChave + "-procNFe.xml"), "nfe");
  }
  // Created even though nothing is put in it: the preview test later asks fs::is_empty about it,
  // which throws for a path that does not exist.
  fs::create_directories(tmp.Caminho() / "d");
  form.show();
  form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "o").string()));
  form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "d").string()));
}

}  // namespace

// QtTest runs each private slot as a test, in the order declared, after initTestCase. The window
// tests build their own form over their own TPreferenciasDeTeste, so nothing chosen in one reaches
// the next. The settings folder is the one member they could share; it lives as long as the test
// object and is read back by the test of Qt's settings.
class FrmOrdivaxTest : public QObject {
  Q_OBJECT
  QTemporaryDir fConfiguracoes;

 private slots:
  // Runs once before the first test; a failed check here stops the others from running. The
  // translations and the settings folder must be in place before any window or settings object is
  // created.
  void initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Ordivax"));
    QVERIFY(ordivax::CarregarTraducoesDoQt(*QCoreApplication::instance()));
    // The window's settings go to a folder of the test's own, never the user's.
    qputenv("XDG_CONFIG_HOME", fConfiguracoes.path().toUtf8());
  }

  // Checks the window as it first appears, before any input: frame, place and text of each
  // control, gauge and focus. A change in the layout must be repeated in the table below.
  void EstadoInicial() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    // Flags, sizes and positions are read only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Ordivax"));
    QCOMPARE(form.size(), QSize(448, 169));
    QCOMPARE(form.minimumSize(), form.maximumSize());  // not resizable
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);

    // Each row gives the object name searched for in the form, its rectangle inside the window and
    // its text.
    const struct {
      const char* sNome;
      QRect r;
      QString sTexto;
    } controles[] = {
        {"Label1", {0, 153, 448, 16}, ""},
        {"Label2", {4, 0, 95, 16}, "Pasta de Origem"},
        {"Label3", {4, 41, 95, 16}, "Pasta de Destino"},
        {"Gauge1", {4, 113, 442, 34}, ""},
        {"Edit1", {4, 17, 411, 24}, ""},
        {"Button1", {415, 17, 31, 24}, "..."},
        {"Button2", {184, 86, 75, 25}, "Converter"},
        {"Edit2", {4, 58, 411, 24}, ""},
        {"Button3", {415, 58, 31, 24}, "..."},
    };
    for (const auto& c : controles) {
      auto* w = form.findChild<QWidget*>(QString::fromUtf8(c.sNome));
      // A failed check returns from the test, so the lines below can use w without testing it
      // again; the name in the message tells which control is missing.
      QVERIFY2(w != nullptr, c.sNome);
      // The names are compared as std::string because two const char* would compare addresses, not
      // letters.
      if (c.sNome == std::string("Label2") || c.sNome == std::string("Label3")) {
        // The two captions grow with a font wider than Tahoma, never shrink.
        QCOMPARE(w->pos(), c.r.topLeft());
        QCOMPARE(w->height(), c.r.height());
        // The table's width is a lower bound here, and the caption must also have room for its
        // whole text in the font in use.
        QVERIFY(w->width() >= c.r.width() && w->width() >= w->sizeHint().width());
      } else {
        QCOMPARE(w->geometry(), c.r);
      }
      QString sTexto;
      // The text is read by the widget's real type, since QWidget itself has no text to ask for.
      if (auto* l = qobject_cast<QLabel*>(w)) {
        sTexto = l->text();
      } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        sTexto = b->text();
        // In a QDialog an auto-default button is pressed by Enter typed in a field, which would
        // start a conversion by accident.
        QVERIFY(!b->isDefault() && !b->autoDefault());
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        sTexto = e->text();
      }
      QCOMPARE(sTexto, c.sTexto);
    }
    QCOMPARE(form.Gauge1->Progress(), 0);
    QCOMPARE(form.Gauge1->Percentual(), 0);
    QCOMPARE(form.Gauge1->MaxValue(), 100);
    // A widget gets the focus only in the active window, and activation may arrive through the
    // event loop, so the focus is polled for instead of read once.
    QApplication::setActiveWindow(&form);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Edit1));
  }

  // Walks the whole Tab cycle from the first field. "Converter" comes before the destination
  // field, which is not the order seen on screen.
  void OrdemDeTabulacao() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    form.Edit1->setFocus();
    // Lists where each Tab lands, starting from Edit1; ending in Edit1 again proves that the cycle
    // closes.
    const QList<QWidget*> esperado = {form.Button1, form.Button2, form.Edit2, form.Button3,
                                      form.Edit1};
    for (QWidget* w : esperado) {
      // The key goes to whichever widget has the focus now, so each step starts where the one
      // before it ended.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), w);
    }
  }

  // Enter in either field must not press "Converter". Both fields hold an existing folder, so a
  // run started by mistake would not stop at a missing folder and would leave a message in Label1.
  void EnterNoCampoNaoIniciaNada() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString(tmp.Caminho().string()));
    form.Edit2->setText(QString::fromStdString(tmp.Caminho().string()));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QTest::keyClick(form.Edit2, Qt::Key_Enter);
    QCOMPARE(form.Label1->text(), QString());
    QCOMPARE(form.ExecucoesEmAndamento(), 0);
  }

  // Drives both "..." buttons with a function in place of the folder dialog. It records the title
  // it was given and returns sResposta, which the test changes between clicks to act as a choice
  // or as a cancel.
  void SeletorDePastas() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    QStringList titulos;
    QString sResposta;
    form.DefinirSeletorPasta([&](QWidget*, const QString& sTitulo) {
      titulos << sTitulo;
      return sResposta;
    });
    // Both fields start filled, so it shows which one each button changes and that the other keeps
    // its text.
    form.Edit1->setText(QStringLiteral("digitado"));
    form.Edit2->setText(QStringLiteral("outro"));
    sResposta = QStringLiteral("/escolhida");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.Edit1->text(), QStringLiteral("/escolhida"));
    // A cancelled choice empties only its own field.
    sResposta.clear();
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QCOMPARE(form.Edit2->text(), QString());
    QCOMPARE(form.Edit1->text(), QStringLiteral("/escolhida"));
    // One title per click, in click order: the selector was asked once by each button, with the
    // caption of its own field.
    QCOMPARE(titulos, (QStringList{QStringLiteral("Selecionar pasta de entrada dos xmls."),
                                   QStringLiteral("Selecionar pasta de saída dos xmls.")}));
  }

  // One recognised invoice beside a text file that is not one: the run still succeeds, and the
  // file left out counts in the gauge like the other.
  void ConverterComSucesso() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "origem" / "a" / (kChave + "-procNFe.xml"),
                                    "nfe");
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "origem" / "b" / "leia.txt", "x");
    fs::create_directories(tmp.Caminho() / "destino");
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "origem").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "destino").string()));
    // The run happens inside the click, which returns only when it is over; that is why the checks
    // below need no waiting.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Label1->text(), QStringLiteral("Arquivos organizados com sucesso."));
    // Two files listed, the invoice and leia.txt, and both passed by the end: 2 of 2 is 100
    // percent.
    QCOMPARE(form.Gauge1->MaxValue(), 2);
    QCOMPARE(form.Gauge1->Progress(), 2);
    QCOMPARE(form.Gauge1->Percentual(), 100);
    // A wait cursor left behind would cover the whole application, so the run must have taken back
    // any it set.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The path comes from the key: issuer 11222333000181, then the document type, then 2607
    // written as 202607. The suffix changes from "-procNFe.xml" to "-nfe.xml".
    QVERIFY(fs::exists(tmp.Caminho() / "destino" / "11222333000181" / "NFe" / "202607" /
                       (kChave + "-nfe.xml")));
  }

  // The save dialogs themselves, chosen in the menu: each opens in the destination folder with
  // its usual name typed in.
  void DialogosDeGravarAbremNoDestino() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "origem" / (kChave + "-procNFe.xml"), "nfe");
    fs::create_directories(tmp.Caminho() / "destino");
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "origem").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "destino").string()));
    // The save items are disabled until there is a result, so a run comes first.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    for (const auto& [sItem, sNome] : {std::pair{"Salvar relatório…", "relatorio.csv"},
                                       std::pair{"Salvar conferência…", "conferencia.csv"},
                                       std::pair{"Salvar notas…", "notas.xlsx"}}) {
      QString sPasta;
      QString sCampo;
      // Declared after the two strings it fills, so it is destroyed before them and no late tick
      // can write to a string that is gone.
      QTimer timer;
      connect(&timer, &QTimer::timeout, [&] {
        // A modal dialog holds its caller until it closes, so it has to be answered from inside
        // its own event loop. Ticks that come before it opens find no QFileDialog and simply wait
        // for the next.
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialogo == nullptr) {
          return;
        }
        sPasta = dialogo->directory().absolutePath();
        // This is the name Qt gives the file name field in its own dialog; a native dialog would
        // have no such child.
        auto* campo = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        sCampo = campo != nullptr ? campo->text() : QString();
        // Both values are read before this, since rejecting ends the dialog, and it counts as a
        // cancel.
        dialogo->reject();
      });
      timer.start(20);
      EscolherNoMenu(form, sItem);
      // The item's work can start after EscolherNoMenu has returned. sPasta is new in each round,
      // so a value in it comes from this round's dialog.
      QTRY_VERIFY(!sPasta.isEmpty());
      QCOMPARE(sPasta,
               QDir(QString::fromStdString((tmp.Caminho() / "destino").string())).absolutePath());
      QCOMPARE(sCampo, QString::fromUtf8(sNome));
    }
    QVERIFY(!fs::exists(tmp.Caminho() / "destino" / "notas.xlsx"));  // cancelled: none written
  }

  // With both fields left empty, the run stops at the first check. The message goes to a box and
  // stays in Label1 after the box is closed.
  void FalhaDeEntradaMostraCaixaEDepoisStatus() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    // Moved off zero beforehand, so that the zero checked at the end proves a reset and not an
    // untouched gauge.
    form.Gauge1->SetProgress(50);
    // Must exist before the click: the box opens while the click is being handled, and nothing
    // else would close it.
    TFechaCaixas fecha;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.UltimaCaixa().sTexto, QStringLiteral("Informe a pasta de origem"));
    QCOMPARE(fecha.UltimaCaixa().sTitulo, QStringLiteral("Ordivax"));
    // A missing folder is an ordinary notice with no icon; the Critical icon is what an exception
    // out of a handler gets.
    QCOMPARE(fecha.UltimaCaixa().icone, QMessageBox::NoIcon);
    QCOMPARE(fecha.UltimaCaixa().nBotoes, 1);
    QCOMPARE(form.Label1->text(), QStringLiteral("Informe a pasta de origem"));
    QCOMPARE(form.Gauge1->Progress(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // A source with no recognisable file at all ends in an error box, unlike the successful run,
  // where such a file lies beside a valid invoice.
  void SemArquivosReconhecidos() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "o" / "a.txt", "x");
    fs::create_directories(tmp.Caminho() / "d");
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "o").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "d").string()));
    TFechaCaixas fecha;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.UltimaCaixa().sTexto,
             QStringLiteral("A chave de acesso deve conter 44 caracteres."));
    // The status stays as it was during the run: here the error goes only to the box, while a
    // missing source folder is also written in Label1.
    QCOMPARE(form.Label1->text(), QStringLiteral("Organizando Arquivos"));
    QCOMPARE(form.Gauge1->MaxValue(), 1);
    // The one file was counted in the maximum but never as done, so the gauge ends at 0 of 1.
    QCOMPARE(form.Gauge1->Progress(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // An exception thrown inside a click handler must not travel up through Qt's event loop, which
  // does not support it. The form turns its text into a Critical box and stays open.
  void ExcecaoNoHandlerEhMostradaEOProgramaSegue() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QStringLiteral("fica"));
    // The return type is written out because a body that only throws would be deduced as returning
    // void, which does not fit the selector.
    form.DefinirSeletorPasta(
        [](QWidget*, const QString&) -> QString { throw std::runtime_error("falhou feio"); });
    TFechaCaixas fecha;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.UltimaCaixa().sTexto, QStringLiteral("falhou feio"));
    QCOMPARE(fecha.UltimaCaixa().icone, QMessageBox::Critical);
    // The field keeps its text because the selector never returned a value; a cancelled choice,
    // which does return one, empties it.
    QCOMPARE(form.Edit1->text(), QStringLiteral("fica"));
    QVERIFY(form.isVisible());
  }

  // A close asked for in the middle of a run is put off, not refused: the window stays visible,
  // the run goes on to its end, and then the window closes without being asked again.
  void FecharDuranteAExecucaoEsperaOFim() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    // Twenty files, so there is still work to do when the close request is handled.
    PrepararPastas(tmp, form, 20);
    bool bVisivelAposFechar = false;
    QString sStatusAoFechar;
    // The close request arrives while the run handles pending events.
    QTimer::singleShot(0, &form, [&] {
      form.close();
      bVisivelAposFechar = form.isVisible();
      sStatusAoFechar = form.Label1->text();
    });
    // Returns after the whole run, with the request handled inside it; the captured values
    // therefore show the middle of the run and the form shows its end.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(bVisivelAposFechar);
    QCOMPARE(sStatusAoFechar, QStringLiteral("Organizando Arquivos"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Arquivos organizados com sucesso."));
    QVERIFY(!form.isVisible());
  }

  // A second click during a run starts another one inside the first. The inner run finishes
  // completely, then the outer one goes on, and both leave the count at zero.
  void SegundoConverterDuranteAExecucaoRodaInteiro() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    PrepararPastas(tmp, form, 5);
    int nMaximoAninhado = 0;
    QTimer::singleShot(0, &form, [&] {
      // Read before the second click, so it counts the outer run alone: 1. It would still be 0 if
      // the timer had not fired during that run.
      nMaximoAninhado = form.ExecucoesEmAndamento();
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      // The nested run ended and left the normal cursor for the rest of the first.
      QVERIFY(QApplication::overrideCursor() == nullptr);
    });
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(nMaximoAninhado, 1);
    QCOMPARE(form.ExecucoesEmAndamento(), 0);
    QCOMPARE(form.Label1->text(), QStringLiteral("Arquivos organizados com sucesso."));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // "Empresa…" asks for the company by a dialog typed into: an invalid one is refused with the
  // message and changes nothing, a valid one is shown in the item, remembered and files the next
  // run, an empty one turns it off.
  void EmpresaDigitadaNoDialogo() {
    ordivax::teste::TPastaTemporaria tmp;
    // The issuer, 99888777000100, is not the company typed below; the company is the recipient,
    // 11222333000181. That is what makes this a received note.
    const std::string kRecebida =
        ordivax::teste::ChaveDeTeste("07", "99888777000100", "55", "001", 7);
    ordivax::teste::EscreverArquivo(
        tmp.Caminho() / "o" / (kRecebida + "-procNFe.xml"),
        ordivax::teste::NotaCompleta(kRecebida, 1, 0,
                                     ordivax::teste::Destinatario("CNPJ", "11222333000181")));
    fs::create_directories(tmp.Caminho() / "d");
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    TFechaCaixas caixas;
    TDigitaNaPergunta digita;
    // The menu has the form as its parent, so it must be deleted before it or it would be deleted
    // twice. Here it is declared after the form and goes first.
    std::unique_ptr<QMenu> menu(form.CriarMenuContexto());
    QVERIFY(Item(*menu, "Empresa…") != nullptr);

    // The refused text comes back in the dialog, mended there.
    digita.Digitar(QStringLiteral("11.222.333/0001-82"));
    // Both answers are queued before the item is triggered: the one ending in 82 has wrong check
    // digits and is refused, and the dialog that comes back takes the one ending in 81.
    digita.Digitar(QStringLiteral("11.222.333/0001-81"));
    Acionar(Item(*menu, "Empresa…"));
    QCOMPARE(digita.sTitulo, QStringLiteral("Empresa"));
    QCOMPARE(digita.sPergunta, QStringLiteral("CNPJ ou CPF da empresa"));
    QCOMPARE(caixas.UltimaCaixa().sTexto,
             QStringLiteral("CNPJ ou CPF da empresa inválido: 11.222.333/0001-82"));
    QCOMPARE(caixas.UltimaCaixa().icone, QMessageBox::Critical);
    // The text the last dialog opened with, which is the refused one, not an empty field.
    QCOMPARE(digita.sAtual, QStringLiteral("11.222.333/0001-82"));
    // Kept as digits only; the dots, slash and dash are put back when the item is shown.
    QCOMPARE(preferencias.sEmpresa, std::string("11222333000181"));
    // The item's text is set when the menu is built, so the change shows only in a new menu.
    menu.reset(form.CriarMenuContexto());
    QVERIFY(Item(*menu, "Empresa: 11.222.333/0001-81…") != nullptr);

    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "o").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "d").string()));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    // With a company set, the note goes under the company's number and "Recebidas", not under its
    // issuer's number.
    QVERIFY(fs::exists(tmp.Caminho() / "d" / "11222333000181" / "Recebidas" / "NFe" / "202607" /
                       (kRecebida + "-nfe.xml")));

    // Remembered: a new window starts with it, and shows it in the dialog.
    TfrmOrdivax outro(preferencias);
    // From here the menu belongs to the second window, which is declared after the pointer and so
    // is destroyed before it; hence the explicit reset at the end.
    menu.reset(outro.CriarMenuContexto());
    digita.Digitar(QString(""));
    Acionar(Item(*menu, "Empresa: 11.222.333/0001-81…"));
    QCOMPARE(digita.sAtual, QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(preferencias.sEmpresa, std::string());
    menu.reset(outro.CriarMenuContexto());
    QVERIFY(Item(*menu, "Empresa…") != nullptr);
    menu.reset();  // before its window
  }

  // "Certificados da ICP-Brasil…" chosen in the real menu, opened as a right click opens it and
  // the item picked with the keyboard: its dialog comes once the menu has closed and gone; a
  // bundle read is said in a box, remembered, and checks the next run's signatures.
  void CertificadosDaIcpBrasilPeloMenu() {
    ordivax::teste::TPastaTemporaria tmp;
    const fs::path assinados = ORDIVAX_ASSINADOS;
    const std::string kChave = "35260711222333000181550010000001231123456786";
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "o" / (kChave + "-procNFe.xml"),
                                    ordivax::teste::LerArquivo(assinados / "nota.xml"));
    // Despite the variable's name this is a plain folder, "acs", holding two certificates. The box
    // then counts 2, and the menu item shows the folder's last name.
    const fs::path zip = tmp.Caminho() / "acs";
    ordivax::teste::EscreverArquivo(zip / "raiz.crt",
                                    ordivax::teste::LerArquivo(assinados / "ac-raiz.pem"));
    ordivax::teste::EscreverArquivo(zip / "ac.crt",
                                    ordivax::teste::LerArquivo(assinados / "ac-ca.pem"));
    fs::create_directories(tmp.Caminho() / "d");
    ordivax::teste::TPreferenciasDeTeste preferencias;
    // Set before the form is built, so the window starts with the signature check already on.
    preferencias.Definir(ordivax::TItemMarcavel::Assinaturas, true);
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    TFechaCaixas caixas;
    TDigitaNaPergunta digita;
    // Queued before the item is chosen, so the answer is ready whenever the dialog opens.
    digita.Digitar(QString::fromStdString(zip.string()));
    EscolherNoMenu(form, "Certificados da ICP-Brasil…");
    // Polled for, because the dialog opens only after the menu is gone; the path is stored as
    // typed.
    QTRY_COMPARE(preferencias.sCadeia, zip.string());
    QCOMPARE(digita.sTitulo, QStringLiteral("Certificados da ICP-Brasil"));
    QTRY_VERIFY(caixas.UltimoTexto().startsWith(QStringLiteral("2 certificado(s) de AC")));
    std::unique_ptr<QMenu> menu(form.CriarMenuContexto());
    QVERIFY(Item(*menu, "Certificados da ICP-Brasil: acs…") != nullptr);
    menu.reset();

    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "o").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "d").string()));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Label1->text(), QStringLiteral("Arquivos organizados com sucesso."));
  }

  // Each item chosen in the real menu, as a user chooses it (the menu opened as a right click
  // opens it, closed and deleted as in use): its work, dialogs included, runs once the menu is
  // gone, so nothing of the menu's is touched after it (under AddressSanitizer a use of the
  // deleted menu fails the test).
  void MenuDeContextoSimulaESalvaORelatorioAConferenciaEAsNotas() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.DefinirOpcoes(Em2026());
    form.show();
    PrepararPastas(tmp, form, 1);
    std::unique_ptr<QMenu> menu(form.CriarMenuContexto());
    // Texts and order are compared as a whole, so an item added, renamed or moved must be changed
    // here too.
    QCOMPARE(TextosDoMenu(*menu),
             QStringList({QStringLiteral("Simular…"), QStringLiteral("Salvar relatório…"),
                          QStringLiteral("Salvar conferência…"), QStringLiteral("Salvar notas…"),
                          QStringLiteral("Conferir com a EFD…"),
                          QStringLiteral("Reconhecer também pelo conteúdo do XML"),
                          QStringLiteral("Abrir também arquivos .zip"),
                          QStringLiteral("Uma pasta para cada emitente"),
                          QStringLiteral("Conferir as assinaturas"), QStringLiteral("Empresa…"),
                          QStringLiteral("Certificados da ICP-Brasil…")}));
    // Nothing to save before the first run.
    QVERIFY(!Item(*menu, "Salvar relatório…")->isEnabled());
    QVERIFY(!Item(*menu, "Salvar conferência…")->isEnabled());
    QVERIFY(!Item(*menu, "Salvar notas…")->isEnabled());
    QVERIFY(!Item(*menu, "Conferir com a EFD…")->isEnabled());
    // This menu was only for looking at; EscolherNoMenu opens one of its own.
    menu.reset();

    TFechaCaixas fecha;
    EscolherNoMenu(form, "Simular…");
    // A preview says what would happen.
    const QString sResumo = QStringLiteral(
        "1 listado: 1 a copiar, 0 iguais ao existente, 0 não reconhecidos, 0 com chave inválida, "
        "0 falhas");
    QTRY_COMPARE(fecha.UltimoTexto(), sResumo);
    // The full summary is also kept as the label's tooltip, where it can be read after the box is
    // closed.
    QCOMPARE(form.Label1->toolTip(), sResumo);
    QVERIFY(fs::is_empty(tmp.Caminho() / "d"));  // a preview writes nothing

    // Built again because an item is enabled or not when the menu is created; a preview is enough
    // to enable the save items.
    menu.reset(form.CriarMenuContexto());
    QVERIFY(Item(*menu, "Salvar relatório…")->isEnabled());
    QVERIFY(Item(*menu, "Salvar conferência…")->isEnabled());
    menu.reset();
    fs::path arquivo = tmp.Caminho() / "relatorio.csv";
    // The lambda holds arquivo by reference, so giving arquivo a new path is enough to redirect
    // each later save; the selector is set only once.
    form.DefinirSeletorRelatorio(
        [&](QWidget*, const QString&) { return QString::fromStdString(arquivo.string()); });
    EscolherNoMenu(form, "Salvar relatório…");
    QTRY_VERIFY(fs::exists(arquivo));
    QVERIFY(ordivax::teste::LerArquivo(arquivo).find(";a copiar;") != std::string::npos);
    // The preview's check, the same a run would give.
    arquivo = tmp.Caminho() / "conferencia.csv";
    EscolherNoMenu(form, "Salvar conferência…");
    QTRY_VERIFY(fs::exists(arquivo));
    // One line of the check: a single note, issued, in 202607, ended by CR LF.
    QVERIFY(ordivax::teste::LerArquivo(arquivo).find(";1;emitidas;202607;\r\n") !=
            std::string::npos);
    // The preview's notes, read from their sources when asked, as a workbook: the reading lets
    // the window handle its events, the menu's deletion among them.
    arquivo = tmp.Caminho() / "notas.xlsx";
    EscolherNoMenu(form, "Salvar notas…");
    // The wait is for the status and not for the file, which could exist before it is fully
    // written.
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("Notas gravadas."));
    // An .xlsx workbook is a ZIP container, and those begin with the letters PK.
    QCOMPARE(ordivax::teste::LerArquivo(arquivo).substr(0, 2), std::string("PK"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The preview against the books: the EFD chosen, then where to save; the box says it.
    const fs::path efd = tmp.Caminho() / "sped.txt";
    // A minimal EFD: the opening record gives the period, 01/07/2026 to 31/07/2026, and the CNPJ,
    // both matching the invoice's key; the closing record counts the file's 2 lines.
    ordivax::teste::EscreverArquivo(
        efd, "|0000|019|0|01072026|31072026|EMPRESA|11222333000181||SP||||||A|1|\r\n|9999|2|\r\n");
    form.DefinirSeletorEfd([&](std::u16string_view, const ordivax::TFiltrosArquivo&) {
      return std::vector<std::u16string>{QString::fromStdString(efd.string()).toStdU16String()};
    });
    arquivo = tmp.Caminho() / "conferencia-efd.xlsx";
    EscolherNoMenu(form, "Conferir com a EFD…");
    QTRY_VERIFY(fecha.UltimoTexto().startsWith(QStringLiteral("0 divergências com a EFD.")));
    QCOMPARE(ordivax::teste::LerArquivo(arquivo).substr(0, 2), std::string("PK"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // The check items are off at first, each changed on its own, and given to the settings.
  void ItensMarcaveisVaoParaAsPreferencias() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    // Declared outside the block to serve both windows, so it must be emptied before the first one
    // ends and deletes its own children.
    std::unique_ptr<QMenu> menu;
    {
      TfrmOrdivax form(preferencias);
      menu.reset(form.CriarMenuContexto());
      for (const char* sItem :
           {"Reconhecer também pelo conteúdo do XML", "Abrir também arquivos .zip",
            "Uma pasta para cada emitente", "Conferir as assinaturas"}) {
        QVERIFY(Item(*menu, sItem)->isCheckable());
        QVERIFY(!Item(*menu, sItem)->isChecked());
      }
      // Triggering a checkable action toggles it, as a click would: off to on here, and back to
      // off further down.
      Item(*menu, "Abrir também arquivos .zip")->trigger();
      menu.reset();
    }
    QVERIFY(preferencias.Valor(ordivax::TItemMarcavel::Zip));
    QVERIFY(!preferencias.Valor(ordivax::TItemMarcavel::Conteudo));
    // A second window over the same settings stands for the next session; it must show the one
    // item that was changed and no other.
    TfrmOrdivax outra(preferencias);
    menu.reset(outra.CriarMenuContexto());
    QVERIFY(Item(*menu, "Abrir também arquivos .zip")->isChecked());
    QVERIFY(!Item(*menu, "Uma pasta para cada emitente")->isChecked());
    Item(*menu, "Abrir também arquivos .zip")->trigger();
    menu.reset(outra.CriarMenuContexto());
    QVERIFY(!Item(*menu, "Abrir também arquivos .zip")->isChecked());
    menu.reset();  // before the window that parents it
  }

  // Qt's settings keep each item under its name, for the next session.
  void PreferenciasDoQtFicamNoArquivo() {
    QVERIFY(fConfiguracoes.isValid());
    {
      // The block destroys the first object before the file is looked for and before a second one
      // reads the value.
      ordivax::TPreferenciasQt preferencias;
      // An item never written reads as off.
      QVERIFY(!preferencias.Ler(ordivax::TItemMarcavel::PorEmitente));
      preferencias.Gravar(ordivax::TItemMarcavel::PorEmitente, true);
    }
    // Under the folder put in XDG_CONFIG_HOME, the path is made of the organisation's and the
    // application's names.
    const QString sArquivo = fConfiguracoes.path() + QStringLiteral("/Ordivax/Ordivax.conf");
    QVERIFY2(QFile::exists(sArquivo), qPrintable(sArquivo));
    ordivax::TPreferenciasQt outra;
    QVERIFY(outra.Ler(ordivax::TItemMarcavel::PorEmitente));
    QVERIFY(!outra.Ler(ordivax::TItemMarcavel::Zip));
    outra.Gravar(ordivax::TItemMarcavel::PorEmitente, false);
  }

  // Qt's own texts are Portuguese: the save dialog's, the fields' menu and the type a folder
  // shows in the dialogs' list.
  void TextosDoQtEmPortugues() {
    // translate() returns the source text when it finds no translation, so a missing one fails
    // here as "&Save". The & marks the shortcut letter and is part of the text.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Salvar"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("C&olar"));
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
             QStringLiteral("Pasta"));
    QFileIconProvider icones;
    // The temporary folder serves because it exists on any machine; the icon provider looks at the
    // real path to decide that it is a folder.
    QCOMPARE(icones.type(QFileInfo(QDir::tempPath())), QStringLiteral("Pasta"));
  }

  // A folder dropped from the file manager on a field puts its path there; a file, its folder;
  // of several, the first. Text dropped is the field's own business.
  void PastaSoltaNoCampo() {
    ordivax::teste::TPastaTemporaria tmp;
    const fs::path pasta = tmp.Caminho() / "notas de julho";
    ordivax::teste::EscreverArquivo(pasta / "a.xml", "x");
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.show();
    // Sends what a drag sends, the enter and then the drop, and answers true only if the field
    // accepted both. The events keep just a pointer to the data, which therefore has to outlive
    // them.
    const auto soltar = [](QLineEdit* campo, const QList<QUrl>& urls) {
      QMimeData dados;
      dados.setUrls(urls);
      QDragEnterEvent entrada(QPoint(5, 5), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(campo, &entrada);
      QDropEvent evento(QPointF(5, 5), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(campo, &evento);
      return entrada.isAccepted() && evento.isAccepted();
    };
    const auto url = [](const fs::path& p) {
      return QUrl::fromLocalFile(QString::fromStdString(p.string()));
    };
    // Two folders dropped together: the first one goes to the field and the second is ignored.
    QVERIFY(soltar(form.Edit1, {url(pasta), url(tmp.Caminho())}));
    QCOMPARE(form.Edit1->text(), QString::fromStdString(pasta.string()));
    // The file dropped is "notas de julho/a.xml", and what reaches the field is "notas de julho".
    QVERIFY(soltar(form.Edit2, {url(pasta / "a.xml")}));
    QCOMPARE(form.Edit2->text(), QString::fromStdString(pasta.string()));
    QCOMPARE(form.Edit1->text(), QString::fromStdString(pasta.string()));
  }

  // Shift+F10, like the Menu key, opens the form's menu when a button has the focus.
  void ShiftF10AbreOMenuDoFormulario() {
    ordivax::teste::TPreferenciasDeTeste preferencias;
    TfrmOrdivax form(preferencias);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The focus is on a button, not on a field, because a text field would answer with its own
    // editing menu.
    form.Button2->setFocus();
    QTest::keyClick(form.Button2, Qt::Key_F10, Qt::ShiftModifier);
    auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(aberto != nullptr);
    // The first item tells the form's menu from any other.
    QCOMPARE(aberto->actions().first()->text(), QStringLiteral("Simular…"));
    // An open popup keeps taking the input, so it is closed before the test ends.
    aberto->close();
  }

  // The gauge alone, without a window: the position is held between 0 and the maximum, whichever
  // of the two is changed.
  void GaugeLimitaAPosicao() {
    ordivax::TGauge gauge;
    gauge.SetMaxValue(10);
    gauge.SetProgress(15);
    QCOMPARE(gauge.Progress(), 10);
    gauge.SetProgress(-1);
    QCOMPARE(gauge.Progress(), 0);
    gauge.SetProgress(7);
    // Lowering the maximum pulls the position down with it: 7 becomes 5.
    gauge.SetMaxValue(5);
    QCOMPARE(gauge.Progress(), 5);
    // With a maximum of zero the percentage is 0, so there must be no division by it.
    gauge.SetMaxValue(0);
    QCOMPARE(gauge.Percentual(), 0);
    gauge.SetMaxValue(3);
    gauge.SetProgress(1);
    // 1 of 3 is 33.3 percent, given as the whole number 33.
    QCOMPARE(gauge.Percentual(), 33);
  }
};

// Creates the QApplication before the test object, so initTestCase already finds an instance. The
// .moc is included because the class with Q_OBJECT is declared in a .cpp.
QTEST_MAIN(FrmOrdivaxTest)
#include "frm_ordivax_test.moc"
