// The check of a document's signatures as the tax authority checks them (a CT-e's, a CT-e OS's
// and an MDF-e's as an NF-e's, under their names: infCte, infMDFe, "#CTe…", "#MDFe…"; a
// national NFS-e's the other way round: the signature of the authority that generated it over
// infNFSe, by an ICP-Brasil certificate that is not its provider's, holding the provider's over
// its DPS, required): the issuer's signature
// over its infNFe, infEvento or infInut (one Reference to that element's Id, which agrees with the
// key; the enveloped-signature and Canonical XML 1.0 transforms and nothing else; SHA-1 or SHA-256;
// RSA PKCS#1 v1.5), its digest over the element as the document holds it or, failing that, as
// the authority received it; the certificate's CNPJ root (or CPF) against the key's issuer (the
// event's author, the inutilização's issuer; a cancellation's author must be the note's issuer);
// the certificate's chain to an ICP-Brasil root at the document's own date, and an RSA key of at
// least 1024 bits; and, where the authority's answer is carried, that it names this document and
// that its own signature holds and chains the same way, by a certificate of another CNPJ. The
// document holds one document and at most one answer, in their places, with one signature each:
// anything else is out of the standard. Revocation is not checked: that needs the network.
//
// A verdict is a value: valid, or the reason in Portuguese (assinatura/textos.h). Certificates are
// read and chained once per distinct certificate (by the digest of their text), a bounded number
// of them kept, the least recently used let go; the checker may be used from several threads at
// once. Nothing here throws except on exhausted memory.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assinatura/cadeia_icp.h"
#include "conteudo/leitor_xml.h"

namespace ordivax {

class TLeituraAssinatura;
class TCanonicosNaLeitura;
struct TEstruturaAssinatura;
struct TAssinado;

// How many distinct certificates a checker keeps: a folder's thousands of notes carry a handful.
inline constexpr std::size_t kCertificadosGuardados = 256;

struct TVereditoAssinatura {
  bool bValida = false;
  std::string sMotivo;  // empty when valid
};

// Why a document that is not well-formed XML (the reader stopped at falha) cannot be checked:
// "não é XML" when it does not even begin as XML (a PDF, say), "XML malformado…" otherwise.
std::string MotivoIlegivel(std::string_view sXml, const xml::TPosicaoXml& falha);

class TVerificadorAssinaturas {
 public:
  // The authorities certificates must chain to: the built-in ones unless told otherwise.
  explicit TVerificadorAssinaturas(std::shared_ptr<const TCadeiaIcp> cadeia = CadeiaIcpEmbutida());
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
  struct TAssinante;
  // The certificate of X509Certificate's text, read at its first sight; null when it cannot be
  // read.
  std::shared_ptr<TCertificado> Certificado(const std::string& sBase64);
  // Who signed with a signature's certificates (one leaf; CA certificates beside it may serve as
  // intermediates), its key, whom it was issued to and its chain; the reason when not.
  std::optional<TVereditoAssinatura> Assinante(const std::vector<std::string>& certificados,
                                               TAssinante& assinante);
  // The authority's signature over its answer, by a certificate of a CNPJ other than the
  // issuer's (sEmitente, as a key carries it), chained at iInstante, with the CA certificates
  // the issuer's signature carried as possible intermediates; the reason when not.
  std::optional<std::string> VerificarResposta(std::string_view sXml, const TEstruturaAssinatura& e,
                                               const TCanonicosNaLeitura& formas,
                                               std::string_view sEmitente, std::int64_t iInstante,
                                               const std::vector<std::string>& intermediarias,
                                               std::string_view sInvalida);
  // A national NFS-e (or its event): the authority's signature over what it generated (or
  // registered), by a certificate that is not the provider's, and the provider's (the author's)
  // over its DPS (its request), which is required: any company holds a certificate the
  // authority's could be.
  TVereditoAssinatura VerificarNfse(std::string_view sXml, std::string_view sChave,
                                    const TEstruturaAssinatura& e,
                                    const TCanonicosNaLeitura& formas);
  // One signed element's signature as its holder's, sQuem (14 characters: the CNPJ, or "000"
  // and the CPF) judged by its CNPJ's root or its whole CPF, chained at iInstante; its digest
  // over the element as the document holds it or, failing that, as iRaizRecebida was received.
  std::optional<TVereditoAssinatura> VerificarAssinado(std::string_view sXml,
                                                       const TAssinado& assinado,
                                                       std::optional<std::size_t> iRaizRecebida,
                                                       const std::string& sQuem,
                                                       std::int64_t iInstante);
  // The chain of the signer at iInstante; the reason when it does not hold.
  std::optional<std::string> Cadeia(const TAssinante& assinante, std::int64_t iInstante);

  std::shared_ptr<const TCadeiaIcp> fCadeia;
  std::mutex fMutex;
  // By the SHA-256 of the certificate's text; the most recently used first.
  std::list<std::string> fUso;
  std::unordered_map<std::string,
                     std::pair<std::shared_ptr<TCertificado>, std::list<std::string>::iterator>>
      fCertificados;
};

}  // namespace ordivax
