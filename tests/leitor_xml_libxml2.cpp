// The same reading on libxml2's SAX2 interface, which builds no tree: no network, no DTD loaded,
// entities left unsubstituted, the parser's messages kept off the terminal and the first error
// kept with its place. The tests hold our own reader against it.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "tests/leitor_xml_libxml2.h"

namespace ordivax::xml::libxml2 {

namespace {

std::string_view Visao(const xmlChar* s) {
  return s != nullptr ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

std::uint32_t Positivo(int i) {
  return i > 0 ? static_cast<std::uint32_t>(i) : 0;
}

// Without entity substitution, SAX2 hands "&amp;" in an attribute's value (a namespace's too)
// over as "&#38;".
std::string SemEscape(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t k = 0; k < s.size();) {
    if (s.substr(k, 5) == "&#38;") {
      r += '&';
      k += 5;
    } else {
      r += s[k++];
    }
  }
  return r;
}

// SAX2 gives each attribute as five pointers: local name, prefix, namespace URI, value, end.
class TAtributosLibxml2 final : public TAtributosXml {
 public:
  TAtributosLibxml2(const xmlChar** atributos, int n) : fAtributos(atributos), fn(n) {}
  std::optional<std::string_view> Valor(std::string_view sNome) const override {
    for (int i = 0; i < fn; ++i) {
      const xmlChar* const* a = fAtributos + 5 * i;
      if (a[2] == nullptr && Visao(a[0]) == sNome) {
        fsValor = SemEscape(std::string_view(reinterpret_cast<const char*>(a[3]),
                                             static_cast<std::size_t>(a[4] - a[3])));
        return std::string_view(fsValor);
      }
    }
    return std::nullopt;
  }

 private:
  const xmlChar** fAtributos;
  int fn;
  mutable std::string fsValor;
};

struct TLeitura {
  TReceptorXml& receptor;
  xmlParserCtxtPtr ctxt = nullptr;
  bool bParada = false;
  std::optional<TErroXml> erro;

  TPosicaoXml Posicao() const {
    if (ctxt == nullptr || ctxt->input == nullptr) {
      return {};
    }
    return {Positivo(ctxt->input->line), Positivo(ctxt->input->col)};
  }
  void Seguir(bool bContinuar) {
    if (!bContinuar && !bParada) {
      bParada = true;
      xmlStopParser(ctxt);
    }
  }
};

TLeitura& Leitura(void* p) {
  return *static_cast<TLeitura*>(p);
}

void AoIniciar(void* p, const xmlChar* sNome, const xmlChar*, const xmlChar* sUri, int,
               const xmlChar**, int nAtributos, int, const xmlChar** atributos) {
  TLeitura& l = Leitura(p);
  if (!l.bParada) {
    const TAtributosLibxml2 lista(atributos, nAtributos);
    const std::string sNamespace = SemEscape(Visao(sUri));
    l.Seguir(l.receptor.Inicio(sNamespace, Visao(sNome), lista, l.Posicao()));
  }
}

void AoTerminar(void* p, const xmlChar*, const xmlChar*, const xmlChar*) {
  TLeitura& l = Leitura(p);
  if (!l.bParada) {
    l.Seguir(l.receptor.Fim());
  }
}

void AoTexto(void* p, const xmlChar* s, int n) {
  TLeitura& l = Leitura(p);
  if (!l.bParada && n > 0) {
    l.Seguir(l.receptor.Texto(
        std::string_view(reinterpret_cast<const char*>(s), static_cast<std::size_t>(n))));
  }
}

void AoDoctype(void* p, const xmlChar*, const xmlChar*, const xmlChar*) {
  TLeitura& l = Leitura(p);
  if (!l.bParada) {
    l.Seguir(l.receptor.Doctype());
  }
}

void AoErro(void* p, xmlErrorPtr erro) {
  TLeitura& l = Leitura(p);
  if (erro == nullptr || erro->level < XML_ERR_ERROR || l.erro || l.bParada) {
    return;
  }
  // A namespace name that is not a URI is no fault of the grammar (the namespaces' constraints do
  // not ask for one), though libxml2 reports it at the level of an error.
  if (erro->code == XML_WAR_NS_URI || erro->code == XML_WAR_NS_URI_RELATIVE) {
    return;
  }
  std::string sMensagem = erro->message != nullptr ? erro->message : "";
  while (!sMensagem.empty() && (sMensagem.back() == '\n' || sMensagem.back() == ' ')) {
    sMensagem.pop_back();
  }
  l.erro = TErroXml{{Positivo(erro->line), Positivo(erro->int2)}, std::move(sMensagem)};
}

}  // namespace

std::optional<TErroXml> LerXml(std::string_view sDocumento, TReceptorXml& receptor) {
  // libxml2's global state is set up once, before any thread parses.
  static std::once_flag iniciado;
  std::call_once(iniciado, [] { xmlInitParser(); });
  if (sDocumento.size() > INT_MAX) {
    return TErroXml{{}, "documento grande demais"};
  }
  TLeitura leitura{
      receptor, xmlCreateMemoryParserCtxt(sDocumento.data(), static_cast<int>(sDocumento.size())),
      false, std::nullopt};
  if (leitura.ctxt == nullptr) {
    return TErroXml{{}, "leitor não criado"};
  }
  xmlCtxtUseOptions(leitura.ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = AoIniciar;
  sax.endElementNs = AoTerminar;
  sax.characters = AoTexto;
  sax.cdataBlock = AoTexto;
  sax.ignorableWhitespace = AoTexto;
  sax.internalSubset = AoDoctype;
  sax.serror = AoErro;
  *leitura.ctxt->sax = sax;
  leitura.ctxt->userData = &leitura;
  xmlSwitchEncoding(leitura.ctxt, XML_CHAR_ENCODING_UTF8);
  xmlParseDocument(leitura.ctxt);
  if (!leitura.bParada && !leitura.erro && leitura.ctxt->wellFormed == 0) {
    leitura.erro = TErroXml{leitura.Posicao(), "documento malformado"};
  }
  xmlFreeParserCtxt(leitura.ctxt);
  return leitura.bParada ? std::nullopt : leitura.erro;
}

}  // namespace ordivax::xml::libxml2
