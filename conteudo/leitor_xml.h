// A pull reader over one whole XML document held in memory, UTF-8, with namespaces resolved.
// Each platform supplies it from a parser the system provides or Debian ships (libxml2 on
// Linux, XmlLite on Windows); the recogniser above it sees the same nodes on both.
//
// The reader never reaches the network or the disk, loads no external DTD and substitutes no
// entity beyond the five predefined ones and character references. What is not well-formed ends
// the reading with an error that says where (line and column, 1-based); nothing here throws
// except on exhausted memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ordivax::xml {

enum class TNo : std::uint8_t {
  Inicio,   // an element's start tag (an empty element is followed by its own Fim)
  Fim,      // an element's end
  Texto,    // character data, CDATA sections and whitespace between tags
  Doctype,  // a document type declaration
  Outro,    // a comment, a processing instruction, the XML declaration
};

struct TPosicaoXml {
  std::uint32_t iLinha = 0;  // 0: not known
  std::uint32_t iColuna = 0;
};

struct TErroXml {
  TPosicaoXml posicao;
  std::string sMensagem;  // the parser's own text, for diagnostics only
};

class TLeitorXml {
 public:
  virtual ~TLeitorXml() = default;
  // Advances to the next node; false at the end of the document or on an error (Erro()).
  virtual bool Proximo() = 0;
  virtual TNo Tipo() const = 0;
  // The namespace URI and the local name of the current element (Inicio and Fim).
  virtual std::string_view Namespace() const = 0;
  virtual std::string_view Nome() const = 0;
  // The text of a Texto node.
  virtual std::string_view Texto() const = 0;
  // The value of the current element's attribute of that name in no namespace, if present.
  virtual std::optional<std::string> Atributo(std::string_view sNome) = 0;
  // Where the current node starts, as far as the parser says.
  virtual TPosicaoXml Posicao() const = 0;
  // Why the reading stopped before the end; empty while it goes on or after a clean end.
  virtual const std::optional<TErroXml>& Erro() const = 0;
};

// A reader over sDocumento, which must outlive it. The text is read as UTF-8 whatever it
// declares (the caller refuses other encodings before).
std::unique_ptr<TLeitorXml> AbrirLeitorXml(std::string_view sDocumento);

}  // namespace ordivax::xml
