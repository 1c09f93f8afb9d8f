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

// The attributes of the element being started.
class TAtributosXml {
 public:
  // The value of the attribute of that name in no namespace, if present; valid until the next
  // call.
  virtual std::optional<std::string_view> Valor(std::string_view sNome) const = 0;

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

 protected:
  ~TReceptorXml() = default;
};

// Reads sDocumento as UTF-8 whatever it declares (the caller refuses other encodings before).
// Returns the error that ended the reading early; nothing when the document was read to its end
// or the receiver stopped it.
std::optional<TErroXml> LerXml(std::string_view sDocumento, TReceptorXml& receptor);

}  // namespace ordivax::xml
