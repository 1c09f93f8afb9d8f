#include "app/qt/traducao_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace ordivax {

namespace {

// The words the file dialogs' "Tipo" column shows for what is not a file, which Qt 6 moved to a
// context its Brazilian translation does not have yet: without these a folder reads "Folder".
class TTraducaoTiposArquivo : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* sContexto, const char* sTexto, const char* /*sDesambiguacao*/,
                    int /*n*/) const override {
    if (sContexto == nullptr || sTexto == nullptr ||
        std::strcmp(sContexto, "QAbstractFileIconProvider") != 0) {
      return {};
    }
    static constexpr struct {
      const char* sOriginal;
      const char16_t* sTraducao;
    } kTextos[] = {
        {"Folder", u"Pasta"},    {"File Folder", u"Pasta de arquivos"},
        {"Drive", u"Unidade"},   {"File", u"Arquivo"},
        {"Shortcut", u"Atalho"}, {"Unknown", u"Desconhecido"},
    };
    for (const auto& t : kTextos) {
      if (std::strcmp(sTexto, t.sOriginal) == 0) {
        return QString::fromUtf16(t.sTraducao);
      }
    }
    return {};
  }
};

}  // namespace

bool CarregarTraducoesDoQt(QCoreApplication& app) {
  // Dates and numbers of the dialogs as in Brazil too.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  auto* traducao = new QTranslator(&app);
  if (!traducao->load(QStringLiteral("qtbase_pt_BR"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  // The last installed is asked first: it answers only for its own context.
  return QCoreApplication::installTranslator(traducao) &&
         QCoreApplication::installTranslator(new TTraducaoTiposArquivo(&app));
}

}  // namespace ordivax
