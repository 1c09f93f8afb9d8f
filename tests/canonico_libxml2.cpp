#include "tests/canonico_libxml2.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>

namespace ordivax {

namespace {

// The element numbered i in document order.
xmlNodePtr Elemento(xmlNodePtr no, std::size_t& i) {
  for (; no != nullptr; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) {
      continue;
    }
    // The counter is shared by reference through the recursion, so it falls once per element in
    // preorder. For i = 2 in <a><b/><c/></a>, a takes it to 1, b to 0, and c is returned.
    if (i-- == 0) {
      return no;
    }
    if (xmlNodePtr achado = Elemento(no->children, i)) {
      return achado;
    }
  }
  return nullptr;
}

struct TAlvo {
  xmlNodePtr no;
  bool bSemAssinatura;
};

// In the subtree, but not inside a ds:Signature below its apex.
int Visivel(void* pDados, xmlNodePtr no, xmlNodePtr pai) {
  const TAlvo& alvo = *static_cast<TAlvo*>(pDados);
  // Attributes and namespace declarations are judged by the element that carries them, since a
  // libxml2 namespace node has no parent link to climb.
  xmlNodePtr e = no->type == XML_NAMESPACE_DECL || no->type == XML_ATTRIBUTE_NODE ? pai : no;
  for (; e != nullptr; e = e->parent) {
    // The apex is tested before the Signature rule, so a Signature asked for by its own number is
    // still written.
    if (e == alvo.no) {
      return 1;
    }
    if (alvo.bSemAssinatura && e->type == XML_ELEMENT_NODE && e->ns != nullptr &&
        xmlStrEqual(e->ns->href, BAD_CAST "http://www.w3.org/2000/09/xmldsig#") &&
        xmlStrEqual(e->name, BAD_CAST "Signature")) {
      return 0;
    }
  }
  return 0;
}

// Whether a namespace declaration in the subtree has a value libxml2 would write unlike the
// standard: it keeps the value as stored ("&" raw, or the "&#38;" it parsed "&amp;" into) where
// Canonical XML escapes it as an attribute's ("&amp;"). No NF-e namespace holds such a character.
bool NamespaceQueEscapa(xmlNodePtr no) {
  for (; no != nullptr; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) {
      continue;
    }
    for (xmlNsPtr ns = no->nsDef; ns != nullptr; ns = ns->next) {
      const std::string sValor = ns->href != nullptr ? reinterpret_cast<const char*>(ns->href) : "";
      if (sValor.find_first_of("&<\"\r\t\n") != std::string::npos) {
        return true;
      }
    }
    if (NamespaceQueEscapa(no->children)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string CanonicoLibxml2(const std::string& sXml, std::size_t iElemento, bool bSemAssinatura) {
  xmlDocPtr doc =
      xmlReadMemory(sXml.data(), static_cast<int>(sXml.size()), "x.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) {
    return "?";
  }
  if (NamespaceQueEscapa(xmlDocGetRootElement(doc))) {
    xmlFreeDoc(doc);
    return "?";
  }
  std::size_t i = iElemento;
  TAlvo alvo{Elemento(xmlDocGetRootElement(doc), i), bSemAssinatura};
  std::string s = "?";
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlOutputBufferPtr saida = xmlOutputBufferCreateBuffer(buffer, nullptr);
  if (alvo.no != nullptr &&
      xmlC14NExecute(doc, Visivel, &alvo, XML_C14N_1_0, nullptr, 0, saida) >= 0) {
    xmlOutputBufferFlush(saida);
    s = std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
  }
  xmlOutputBufferClose(saida);
  xmlBufferFree(buffer);
  xmlFreeDoc(doc);
  return s;
}

}  // namespace ordivax
