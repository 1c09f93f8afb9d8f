// The texts of a document's elements of one namespace, found by their paths: the first text at
// each path is kept, cut at kTextoMaximoCampo bytes. A path names the elements from the root
// down, separated by '/'; a first name that begins with '?' may be absent (a document read with
// or without its protocol's wrapper: "?cteProc/CTe/infCte/ide/nCT"), "*" stands for any one
// name (the ICMS group of a CT-e, ICMS00, ICMS20...), and a last "@Id" takes that attribute of
// the element before it. Elements of other namespaces match no name. The reading is bounded by
// depth; what it could not read is the caller's to say (FundoDemais). Nothing here throws
// except on exhausted memory.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conteudo/leitor_xml.h"

namespace ordivax::notas {

inline constexpr std::size_t kTextoMaximoCampo = 4096;

class TLeitorCampos final : public xml::TReceptorXml {
 public:
  // caminhos must outlive the reader (tables of constants do).
  TLeitorCampos(std::string_view sNamespace, std::span<const std::string_view> caminhos);

  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) override;
  bool Fim() override;
  bool Texto(std::string_view sTexto) override;
  bool Doctype() override { return false; }

  // The text at path i (an index into caminhos), blanks around it dropped; none when absent.
  const std::optional<std::string>& Valor(std::size_t i) const { return fValores[i]; }
  // The first of the paths from..to-1 that is present and not empty, else empty.
  std::string Primeiro(std::size_t iDe, std::size_t iAte) const;
  // Whether an element was found at path i (an empty one too).
  bool Presente(std::size_t i) const { return fValores[i].has_value(); }
  bool FundoDemais() const { return fbFundoDemais; }

 private:
  struct TCaminho {
    std::vector<std::string_view> nomes;
    bool bOpcional = false;  // the first name may be absent
    std::optional<std::string_view> sAtributo;
  };
  // Whether the elements open now are path c.
  bool Casa(const TCaminho& c) const;

  std::string_view fsNamespace;
  std::vector<TCaminho> fCaminhos;
  std::vector<std::optional<std::string>> fValores;
  std::vector<std::string> fPilha;  // names in the namespace; empty for any other
  // The paths whose text is being taken, and the depth of their element.
  std::vector<std::size_t> fCapturas;
  std::size_t fnProfundidadeCaptura = 0;
  bool fbFundoDemais = false;
};

}  // namespace ordivax::notas
