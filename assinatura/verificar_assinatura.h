// The check of a document's signatures as the tax authority checks them: the issuer's signature
// over its infNFe, infEvento or infInut (one Reference to that element's Id, which agrees with the
// key; the enveloped-signature and Canonical XML 1.0 transforms and nothing else; SHA-1 or SHA-256;
// RSA PKCS#1 v1.5), its digest over the element as the document holds it or, failing that, as
// the authority received it; the certificate's CNPJ root (or CPF) against the key's issuer (the
// event's author, the inutilização's issuer); and, where the authority's answer is carried, that it
// names this document and that its own signature holds. The certificate's chain to ICP-Brasil and
// its revocation are not checked offline: the authority checked them when it authorised.
//
// A verdict is a value: valid, or the reason in Portuguese (assinatura/textos.h). Certificates are
// read once per distinct certificate (by their text) and kept for the checker's life; the checker
// may be used from several threads at once. Nothing here throws except on exhausted memory.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ordivax {

class TLeituraAssinatura;

struct TVereditoAssinatura {
  bool bValida = false;
  std::string sMotivo;  // empty when valid
};

class TVerificadorAssinaturas {
 public:
  TVerificadorAssinaturas();
  ~TVerificadorAssinaturas();
  TVerificadorAssinaturas(const TVerificadorAssinaturas&) = delete;
  TVerificadorAssinaturas& operator=(const TVerificadorAssinaturas&) = delete;

  // sXml: the document, UTF-8, its bytes checked (as for recognition). sChave: what the run read
  // as its key: the note's key for a note or an event, the 41 characters of its identifier for an
  // inutilização; empty: the key the signed element's own Id names.
  TVereditoAssinatura Verificar(std::string_view sXml, std::string_view sChave);
  // The same from what a reading of sXml with our own reader already gathered (beside
  // recognition's, say); one that did not reach the end is not trusted, and sXml is read again.
  TVereditoAssinatura Verificar(std::string_view sXml, std::string_view sChave,
                                TLeituraAssinatura& leitura);

 private:
  struct TCertificado;
  // The certificate of X509Certificate's text, read at its first sight; a null key when it cannot
  // be read.
  std::shared_ptr<const TCertificado> Certificado(const std::string& sBase64);

  std::mutex fMutex;
  std::unordered_map<std::string, std::shared_ptr<const TCertificado>> fCertificados;
};

}  // namespace ordivax
