// Canonical XML 1.0 without comments (http://www.w3.org/TR/2001/REC-xml-c14n-20010315) of one
// element of a document and everything in it, as an XML signature's Reference takes the element
// it points at: the element's in-scope namespaces rendered on it, attributes and namespace
// declarations sorted as the standard says, text and attribute values escaped the canonical way,
// empty elements as a start and an end tag, comments left out. With the enveloped-signature
// transform a ds:Signature inside the element is left out too.
//
// The canonical bytes are handed out as they are made (to a digest, say); nothing is kept but the
// open elements' namespaces. An element's content that the document already writes in canonical
// form (as signers write it) is handed out as its bytes, without building it again. The document
// is read by our own reader (conteudo/leitor_xml.h), UTF-8 (the caller converts other encodings
// and checks the bytes first, as that reader asks), within that reader's bounds. A document that
// cannot be read ends with its error; nothing here throws except on exhausted memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conteudo/leitor_xml.h"

namespace ordivax {

inline constexpr std::string_view kNamespaceAssinatura = "http://www.w3.org/2000/09/xmldsig#";

struct TPedidoCanonico {
  // The element, by its number among the document's elements in document order (0: the root).
  std::size_t iElemento = 0;
  // Leave every ds:Signature inside the element out. The enveloped-signature transform leaves
  // out only the Signature that holds the Reference; in NF-e documents that one is the signed
  // element's sibling, so a Signature inside the element is content (false).
  bool bSemAssinatura = false;
  // As the authority received it: of what the ancestors of element iRaizRecebida (the NFe, evento
  // or inutNFe, below a wrapper added later) declare, only a binding of the NF-e namespace stays
  // in scope. Without it, the document as it is.
  std::optional<std::size_t> iRaizRecebida;
};

using TSaidaCanonica = std::function<void(std::string_view sBytes)>;

// Several canonical forms of one document made in one reading, whose receiver hands each event
// to another receiver first, which names the forms' elements as it meets them: before an
// element's start reaches this one, that receiver calls Apontar(k) when the element is form k's.
// Each form is kept whole (a signed element's digest algorithm comes after it in the document),
// in the document as it is; a ds:Signature inside the element is content, as the
// enveloped-signature transform leaves out only the signature beside it. The forms are made one
// after another with one tracking of the namespaces in scope: an element named inside another
// form's element makes no form.
class TCanonicosNaLeitura final : public xml::TReceptorXml {
 public:
  explicit TCanonicosNaLeitura(std::size_t nFormas);
  ~TCanonicosNaLeitura();
  TCanonicosNaLeitura(const TCanonicosNaLeitura&) = delete;
  TCanonicosNaLeitura& operator=(const TCanonicosNaLeitura&) = delete;

  // The element being started is form k's (its first one only).
  void Apontar(std::size_t k);
  // Right after the start of a form's element: how many elements its content holds, when the
  // document already writes that content in canonical form and it was taken whole; the events
  // inside it need not reach this receiver then (up to the element's end, which must).
  std::optional<std::size_t> Tomados() const;
  // Form k, when its element was met and read whole; null otherwise.
  const std::string* Forma(std::size_t k) const;

  // The reading's events. The start tags must be whole (TAtributosXml::Completa), as our own
  // reader gives them.
  bool Inicio(std::string_view sNamespace, std::string_view sNome,
              const xml::TAtributosXml& atributos, xml::TPosicaoXml posicao) override;
  bool Fim() override;
  bool Texto(std::string_view sTexto) override;
  bool Instrucao(std::string_view sAlvo, std::string_view sDados) override;
  bool Doctype() override;

 private:
  struct TDados;
  std::unique_ptr<TDados> fDados;
};

// The canonical form of the element asked for, to saida. Nothing when it was made; the reason
// otherwise (the document is not well-formed, or has no such element).
std::optional<std::string> Canonizar(std::string_view sXml, const TPedidoCanonico& pedido,
                                     const TSaidaCanonica& saida);

}  // namespace ordivax
