// Reads one whole XML document held in memory, UTF-8, with namespaces resolved, and hands what
// it finds to a receiver as it goes: element starts (with their attributes), ends, text and a
// document type declaration. Each platform supplies the reading: our own reader on Linux
// (leitor_xml_proprio.cpp), the system's XmlLite on Windows; the receiver sees the same events
// on both.
//
// The reading never reaches the network or the disk, loads no external DTD and substitutes no
// entity beyond the five predefined ones and character references. What is not well-formed ends
// the reading with an error that says where (line and column, 1-based, 0 when not known);
// nothing here throws except on exhausted memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ordivax::xml {

struct TPosicaoXml {
  std::uint32_t iLinha = 0;  // 0: not known
  std::uint32_t iColuna = 0;
};

struct TErroXml {
  TPosicaoXml posicao;
  std::string sMensagem;  // the parser's own text, for diagnostics only
};

// One attribute of a start tag as written, namespace declarations included.
struct TAtributoXml {
  std::string_view sNome;     // as written, prefix included ("xmlns:ds", "Id")
  std::string_view sPrefixo;  // "xmlns" for a prefixed declaration; empty for none (and "xmlns")
  std::string_view sLocal;
  std::string_view sUri;    // the namespace of its prefix; empty without one
  std::string_view sValor;  // references replaced, blanks normalized
};

// What the canonical form of XML needs of a start tag, beyond what recognition asks: the
// element's name as written and every attribute in the document's order.
class TMarcaCompleta {
 public:
  virtual std::string_view NomeEscrito() const = 0;
  virtual std::size_t QuantosAtributos() const = 0;
  virtual const TAtributoXml& Atributo(std::size_t i) const = 0;
  // The document after this start tag, as written; empty after an empty-element tag ("/>").
  virtual std::string_view Depois() const = 0;

 protected:
  ~TMarcaCompleta() = default;
};

// The attributes of the element being started.
class TAtributosXml {
 public:
  // The value of the attribute of that name in no namespace, if present; valid until the next
  // call.
  virtual std::optional<std::string_view> Valor(std::string_view sNome) const = 0;
  // The whole start tag, from our own reader (LerXmlProprio) only; null from the others.
  virtual const TMarcaCompleta* Completa() const { return nullptr; }

 protected:
  ~TAtributosXml() = default;
};

// What a document holds, in document order. Each call returns false to stop the reading there.
// An empty element's start is followed by its end; text may come in several pieces.
class TReceptorXml {
 public:
  virtual bool Inicio(std::string_view sNamespace, std::string_view sNome,
                      const TAtributosXml& atributos, TPosicaoXml posicao) = 0;
  virtual bool Fim() = 0;
  virtual bool Texto(std::string_view sTexto) = 0;
  virtual bool Doctype() = 0;
  // A processing instruction inside the root element, its data's line breaks as written; from
  // our own reader only.
  virtual bool Instrucao(std::string_view /*sAlvo*/, std::string_view /*sDados*/) { return true; }

 protected:
  ~TReceptorXml() = default;
};

// Reads sDocumento as UTF-8 whatever it declares (the caller refuses other encodings before).
// Returns the error that ended the reading early; nothing when the document was read to its end
// or the receiver stopped it.
std::optional<TErroXml> LerXml(std::string_view sDocumento, TReceptorXml& receptor);

// The same with our own reader on every platform (on Linux, LerXml is this): it gives the whole
// start tag and the processing instructions too, as the canonical form needs them.
std::optional<TErroXml> LerXmlProprio(std::string_view sDocumento, TReceptorXml& receptor);

}  // namespace ordivax::xml
