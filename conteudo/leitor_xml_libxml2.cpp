// The reader on libxml2's xmlTextReader: no network, no DTD loaded, entities left unsubstituted,
// the parser's messages kept off the terminal and the first one kept with its place.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <mutex>

#include "conteudo/leitor_xml.h"

namespace ordivax::xml {

namespace {

// An absent string and an empty one both come out as an empty view. The bytes stay with libxml2,
// so the view must not outlive them.
std::string_view Visao(const xmlChar* s) {
  return s != nullptr ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// Zero or a negative number, such as -1, becomes 0 instead of wrapping round to a huge unsigned
// value.
std::uint32_t Positivo(int i) {
  return i > 0 ? static_cast<std::uint32_t>(i) : 0;
}

class TLeitorLibxml2 final : public TLeitorXml {
 public:
  explicit TLeitorLibxml2(std::string_view sDocumento) {
    // libxml2 takes the length as an int, so a larger size would be cut by the cast below.
    if (sDocumento.size() > INT_MAX) {
      fErro = TErroXml{{}, "documento grande demais"};
      return;
    }
    fLeitor =
        xmlReaderForMemory(sDocumento.data(), static_cast<int>(sDocumento.size()), nullptr, "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (fLeitor == nullptr) {
      fErro = TErroXml{{}, "leitor não criado"};
      return;
    }
    // The handler receives this object's address, so the object must stay where it is while the
    // reader lives.
    xmlTextReaderSetStructuredErrorHandler(fLeitor, &TLeitorLibxml2::AoErro, this);
  }
  ~TLeitorLibxml2() override {
    if (fLeitor != nullptr) {
      xmlFreeTextReader(fLeitor);
    }
  }
  // A copy would free the same reader twice, and errors would still go to the first object.
  TLeitorLibxml2(const TLeitorLibxml2&) = delete;
  TLeitorLibxml2& operator=(const TLeitorLibxml2&) = delete;

  // Returns false both at the end of the document and on failure; Erro() tells them apart. A
  // recorded error is final: later calls stop before touching the reader.
  bool Proximo() override {
    if (fErro || fLeitor == nullptr) {
      return false;
    }
    // For <a/> the first call gives Inicio and the second gives Fim without moving the reader, so
    // Nome() is still "a".
    if (fFimPendente) {  // the end of an empty element, which libxml2 does not report
      fFimPendente = false;
      fTipo = TNo::Fim;
      return true;
    }
    const int r = xmlTextReaderRead(fLeitor);
    if (r != 1) {
      // AoErro may already have recorded a more precise error during the read; this general one
      // only fills the gap.
      if (r < 0 && !fErro) {
        fErro = TErroXml{PosicaoAtual(), "erro de leitura"};
      }
      return false;
    }
    switch (xmlTextReaderNodeType(fLeitor)) {
      case XML_READER_TYPE_ELEMENT:
        fTipo = TNo::Inicio;
        fFimPendente = xmlTextReaderIsEmptyElement(fLeitor) == 1;
        break;
      case XML_READER_TYPE_END_ELEMENT:
        fTipo = TNo::Fim;
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        fTipo = TNo::Texto;
        break;
      case XML_READER_TYPE_DOCUMENT_TYPE:
        fTipo = TNo::Doctype;
        break;
      default:
        fTipo = TNo::Outro;
        break;
    }
    return true;
  }

  TNo Tipo() const override { return fTipo; }
  std::string_view Namespace() const override {
    return Visao(xmlTextReaderConstNamespaceUri(fLeitor));
  }
  std::string_view Nome() const override { return Visao(xmlTextReaderConstLocalName(fLeitor)); }
  std::string_view Texto() const override { return Visao(xmlTextReaderConstValue(fLeitor)); }

  // The null namespace matches only attributes without one. An attribute present but empty gives
  // an empty string, not nullopt.
  std::optional<std::string> Atributo(std::string_view sNome) override {
    // libxml2 needs a terminating zero, which a view does not guarantee.
    const std::string sProcurado(sNome);
    xmlChar* s = xmlTextReaderGetAttributeNs(
        fLeitor, reinterpret_cast<const xmlChar*>(sProcurado.c_str()), nullptr);
    if (s == nullptr) {
      return std::nullopt;
    }
    std::string sValor(reinterpret_cast<const char*>(s));
    // The value was allocated for the caller, so it is freed once copied.
    xmlFree(s);
    return sValor;
  }

  TPosicaoXml Posicao() const override { return PosicaoAtual(); }
  const std::optional<TErroXml>& Erro() const override { return fErro; }

 private:
  TPosicaoXml PosicaoAtual() const {
    if (fLeitor == nullptr) {
      return {};
    }
    return {Positivo(xmlTextReaderGetParserLineNumber(fLeitor)),
            Positivo(xmlTextReaderGetParserColumnNumber(fLeitor))};
  }

  static void AoErro(void* pDados, xmlErrorPtr erro) {
    auto* leitor = static_cast<TLeitorLibxml2*>(pDados);
    // Warnings do not stop the reading, and later errors never replace the first.
    if (erro == nullptr || erro->level < XML_ERR_ERROR || leitor->fErro) {
      return;
    }
    std::string sMensagem = erro->message != nullptr ? erro->message : "";
    while (!sMensagem.empty() && (sMensagem.back() == '\n' || sMensagem.back() == ' ')) {
      sMensagem.pop_back();
    }
    // For libxml2's parser errors, int2 holds the column.
    leitor->fErro = TErroXml{{Positivo(erro->line), Positivo(erro->int2)}, std::move(sMensagem)};
  }

  xmlTextReaderPtr fLeitor = nullptr;
  TNo fTipo = TNo::Outro;
  bool fFimPendente = false;
  std::optional<TErroXml> fErro;
};

}  // namespace

std::unique_ptr<TLeitorXml> AbrirLeitorXml(std::string_view sDocumento) {
  // libxml2's global state is set up once, before any thread parses.
  static std::once_flag iniciado;
  std::call_once(iniciado, [] { xmlInitParser(); });
  return std::make_unique<TLeitorLibxml2>(sDocumento);
}

}  // namespace ordivax::xml
