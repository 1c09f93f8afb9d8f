// The window driven through its real widgets on the offscreen platform.
#include "app/qt/frm_ordivax.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "tests/apoio.h"

namespace fs = std::filesystem;
using ordivax::TfrmOrdivax;

namespace {

const std::string kChave = "35260711222333000181550010000001231123456786";

// The runs of these tests see 2026, whatever the machine's date.
ordivax::TOpcoesOrganizacao Em2026() {
  ordivax::TOpcoesOrganizacao opcoes;
  opcoes.relogio = [] { return 2026; };
  return opcoes;
}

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

 private:
  QTimer fTimer;
};

// A source folder "o" with n valid invoices and an empty destination "d", typed into the form,
// which is shown.
void PrepararPastas(const ordivax::teste::TPastaTemporaria& tmp, TfrmOrdivax& form, int n) {
  for (int i = 0; i < n; ++i) {
    ordivax::teste::EscreverArquivo(
        tmp.Caminho() / "o" / std::to_string(i) / (kChave + "-procNFe.xml"), "nfe");
  }
  fs::create_directories(tmp.Caminho() / "d");
  form.show();
  form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "o").string()));
  form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "d").string()));
}

}  // namespace

class FrmOrdivaxTest : public QObject {
  Q_OBJECT
  QTemporaryDir fConfiguracoes;

 private slots:
  void initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Ordivax"));
    // The window's settings go to a folder of the test's own, never the user's.
    qputenv("XDG_CONFIG_HOME", fConfiguracoes.path().toUtf8());
  }

  void EstadoInicial() {
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Ordivax"));
    QCOMPARE(form.size(), QSize(448, 169));
    QCOMPARE(form.minimumSize(), form.maximumSize());  // not resizable
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);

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
      QVERIFY2(w != nullptr, c.sNome);
      if (c.sNome == std::string("Label2") || c.sNome == std::string("Label3")) {
        // The two captions grow with a font wider than Tahoma, never shrink.
        QCOMPARE(w->pos(), c.r.topLeft());
        QCOMPARE(w->height(), c.r.height());
        QVERIFY(w->width() >= c.r.width() && w->width() >= w->sizeHint().width());
      } else {
        QCOMPARE(w->geometry(), c.r);
      }
      QString sTexto;
      if (auto* l = qobject_cast<QLabel*>(w)) {
        sTexto = l->text();
      } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        sTexto = b->text();
        QVERIFY(!b->isDefault() && !b->autoDefault());
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        sTexto = e->text();
      }
      QCOMPARE(sTexto, c.sTexto);
    }
    QCOMPARE(form.Gauge1->Progress(), 0);
    QCOMPARE(form.Gauge1->Percentual(), 0);
    QCOMPARE(form.Gauge1->MaxValue(), 100);
    QApplication::setActiveWindow(&form);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Edit1));
  }

  void OrdemDeTabulacao() {
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    form.Edit1->setFocus();
    const QList<QWidget*> esperado = {form.Button1, form.Button2, form.Edit2, form.Button3,
                                      form.Edit1};
    for (QWidget* w : esperado) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), w);
    }
  }

  void EnterNoCampoNaoIniciaNada() {
    ordivax::teste::TPastaTemporaria tmp;
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString(tmp.Caminho().string()));
    form.Edit2->setText(QString::fromStdString(tmp.Caminho().string()));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QTest::keyClick(form.Edit2, Qt::Key_Enter);
    QCOMPARE(form.Label1->text(), QString());
    QCOMPARE(form.ExecucoesEmAndamento(), 0);
  }

  void SeletorDePastas() {
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    QStringList titulos;
    QString sResposta;
    form.DefinirSeletorPasta([&](QWidget*, const QString& sTitulo) {
      titulos << sTitulo;
      return sResposta;
    });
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
    QCOMPARE(titulos, (QStringList{QStringLiteral("Selecionar pasta de entrada dos xmls."),
                                   QStringLiteral("Selecionar pasta de saída dos xmls.")}));
  }

  void ConverterComSucesso() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "origem" / "a" / (kChave + "-procNFe.xml"),
                                    "nfe");
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "origem" / "b" / "leia.txt", "x");
    fs::create_directories(tmp.Caminho() / "destino");
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "origem").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "destino").string()));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Label1->text(), QStringLiteral("Arquivos organizados com sucesso."));
    QCOMPARE(form.Gauge1->MaxValue(), 2);
    QCOMPARE(form.Gauge1->Progress(), 2);
    QCOMPARE(form.Gauge1->Percentual(), 100);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(fs::exists(tmp.Caminho() / "destino" / "11222333000181" / "NFe" / "202607" /
                       (kChave + "-nfe.xml")));
  }

  void FalhaDeEntradaMostraCaixaEDepoisStatus() {
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Gauge1->SetProgress(50);
    TFechaCaixas fecha;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.fCaixas[0].sTexto, QStringLiteral("Informe a pasta de origem"));
    QCOMPARE(fecha.fCaixas[0].sTitulo, QStringLiteral("Ordivax"));
    QCOMPARE(fecha.fCaixas[0].icone, QMessageBox::NoIcon);
    QCOMPARE(fecha.fCaixas[0].nBotoes, 1);
    QCOMPARE(form.Label1->text(), QStringLiteral("Informe a pasta de origem"));
    QCOMPARE(form.Gauge1->Progress(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void SemArquivosReconhecidos() {
    ordivax::teste::TPastaTemporaria tmp;
    ordivax::teste::EscreverArquivo(tmp.Caminho() / "o" / "a.txt", "x");
    fs::create_directories(tmp.Caminho() / "d");
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QString::fromStdString((tmp.Caminho() / "o").string()));
    form.Edit2->setText(QString::fromStdString((tmp.Caminho() / "d").string()));
    TFechaCaixas fecha;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.fCaixas[0].sTexto,
             QStringLiteral("A chave de acesso deve conter 44 caracteres."));
    QCOMPARE(form.Label1->text(), QStringLiteral("Organizando Arquivos"));
    QCOMPARE(form.Gauge1->MaxValue(), 1);
    QCOMPARE(form.Gauge1->Progress(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void ExcecaoNoHandlerEhMostradaEOProgramaSegue() {
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    form.show();
    form.Edit1->setText(QStringLiteral("fica"));
    form.DefinirSeletorPasta(
        [](QWidget*, const QString&) -> QString { throw std::runtime_error("falhou feio"); });
    TFechaCaixas fecha;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.fCaixas[0].sTexto, QStringLiteral("falhou feio"));
    QCOMPARE(fecha.fCaixas[0].icone, QMessageBox::Critical);
    QCOMPARE(form.Edit1->text(), QStringLiteral("fica"));
    QVERIFY(form.isVisible());
  }

  void FecharDuranteAExecucaoEsperaOFim() {
    ordivax::teste::TPastaTemporaria tmp;
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    PrepararPastas(tmp, form, 20);
    bool bVisivelAposFechar = false;
    QString sStatusAoFechar;
    // The close request arrives while the run handles pending events.
    QTimer::singleShot(0, &form, [&] {
      form.close();
      bVisivelAposFechar = form.isVisible();
      sStatusAoFechar = form.Label1->text();
    });
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(bVisivelAposFechar);
    QCOMPARE(sStatusAoFechar, QStringLiteral("Organizando Arquivos"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Arquivos organizados com sucesso."));
    QVERIFY(!form.isVisible());
  }

  void SegundoConverterDuranteAExecucaoRodaInteiro() {
    ordivax::teste::TPastaTemporaria tmp;
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    PrepararPastas(tmp, form, 5);
    int nMaximoAninhado = 0;
    QTimer::singleShot(0, &form, [&] {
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

  void MenuDeContextoSimulaESalvaORelatorio() {
    ordivax::teste::TPastaTemporaria tmp;
    TfrmOrdivax form;
    form.DefinirOpcoes(Em2026());
    PrepararPastas(tmp, form, 1);
    std::unique_ptr<QMenu> menu(form.CriarMenuContexto());
    QCOMPARE(menu->actions().size(), 4);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Simular…"));
    QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Salvar relatório…"));
    QVERIFY(!menu->actions()[1]->isEnabled());  // nothing to save before the first run

    TFechaCaixas fecha;
    menu->actions()[0]->trigger();
    const QString sResumo = QStringLiteral(
        "1 listado: 1 copiado, 0 iguais ao existente, 0 não reconhecidos, 0 com chave inválida, "
        "0 falhas");
    QCOMPARE(fecha.fCaixas.size(), std::size_t{1});
    QCOMPARE(fecha.fCaixas[0].sTexto, sResumo);
    QCOMPARE(form.Label1->toolTip(), sResumo);
    QVERIFY(fs::is_empty(tmp.Caminho() / "d"));  // a preview writes nothing

    menu.reset(form.CriarMenuContexto());
    QVERIFY(menu->actions()[1]->isEnabled());
    const fs::path relatorio = tmp.Caminho() / "relatorio.csv";
    form.DefinirSeletorRelatorio(
        [&](QWidget*, const QString&) { return QString::fromStdString(relatorio.string()); });
    menu->actions()[1]->trigger();
    QVERIFY(ordivax::teste::LerArquivo(relatorio).find(";copiado;") != std::string::npos);
  }

  // The check item is off at first, and a change is kept in the settings for the next window.
  void ReconhecerPeloConteudoFicaGuardado() {
    QVERIFY(fConfiguracoes.isValid());
    std::unique_ptr<QMenu> menu;
    {
      TfrmOrdivax form;
      menu.reset(form.CriarMenuContexto());
      QAction* item = menu->actions().at(2);
      QCOMPARE(item->text(), QStringLiteral("Reconhecer também pelo conteúdo do XML"));
      QVERIFY(item->isCheckable());
      QVERIFY(!item->isChecked());
      item->trigger();
      menu.reset();
    }
    const QString sArquivo = fConfiguracoes.path() + QStringLiteral("/Ordivax/Ordivax.conf");
    QVERIFY2(QFile::exists(sArquivo), qPrintable(sArquivo));
    TfrmOrdivax outra;
    menu.reset(outra.CriarMenuContexto());
    QVERIFY(menu->actions().at(2)->isChecked());
    menu->actions().at(2)->trigger();
    menu.reset(outra.CriarMenuContexto());
    QVERIFY(!menu->actions().at(2)->isChecked());
    menu.reset();  // before the window that parents it
  }

  // The second check item, kept apart from the first.
  void AbrirZipFicaGuardado() {
    std::unique_ptr<QMenu> menu;
    {
      TfrmOrdivax form;
      menu.reset(form.CriarMenuContexto());
      QAction* item = menu->actions().at(3);
      QCOMPARE(item->text(), QStringLiteral("Abrir também arquivos .zip"));
      QVERIFY(item->isCheckable());
      QVERIFY(!item->isChecked());
      item->trigger();
      menu.reset();
    }
    TfrmOrdivax outra;
    menu.reset(outra.CriarMenuContexto());
    QVERIFY(menu->actions().at(3)->isChecked());
    QVERIFY(!menu->actions().at(2)->isChecked());
    menu->actions().at(3)->trigger();
    menu.reset(outra.CriarMenuContexto());
    QVERIFY(!menu->actions().at(3)->isChecked());
    menu.reset();
  }

  void GaugeLimitaAPosicao() {
    ordivax::TGauge gauge;
    gauge.SetMaxValue(10);
    gauge.SetProgress(15);
    QCOMPARE(gauge.Progress(), 10);
    gauge.SetProgress(-1);
    QCOMPARE(gauge.Progress(), 0);
    gauge.SetProgress(7);
    gauge.SetMaxValue(5);
    QCOMPARE(gauge.Progress(), 5);
    gauge.SetMaxValue(0);
    QCOMPARE(gauge.Percentual(), 0);
    gauge.SetMaxValue(3);
    gauge.SetProgress(1);
    QCOMPARE(gauge.Percentual(), 33);
  }
};

QTEST_MAIN(FrmOrdivaxTest)
#include "frm_ordivax_test.moc"
