// What a chain check needs of an X.509 certificate, read by our own DER reader within its bounds:
// the signed part (tbsCertificate) with the algorithm and the value of its issuer's signature,
// the issuer's and the subject's names (as encoded, and as compared) and their common names for
// messages, the validity, whether
// it is a certification authority (basicConstraints, keyUsage), its key identifiers and the size
// of its RSA key. Nothing is judged here; what cannot be read gives nothing. Nothing here throws
// except on exhausted memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ordivax {

// How an issuer signed a certificate.
enum class TAlgoritmoCertificado : std::uint8_t { RsaSha1, RsaSha256, RsaSha512, Outro };

struct TCertificadoX509 {
  // Views into the DER the certificate was read from, which must outlive this record.
  std::string_view sAssinado;        // tbsCertificate: tag, length and value
  std::string_view sAssinatura;      // signatureValue's bits
  std::string_view sEmissor;         // issuer Name, as encoded
  std::string_view sTitular;         // subject Name, as encoded
  std::string_view sIdChave;         // subjectKeyIdentifier, when present
  std::string_view sIdChaveEmissor;  // authorityKeyIdentifier's keyIdentifier, when present
  TAlgoritmoCertificado algoritmo = TAlgoritmoCertificado::Outro;
  std::string sNomeEmissor;  // the issuer's commonName (UTF-8), or empty
  std::string sNomeTitular;  // the subject's
  // The names as they are compared (RFC 5280, 7.1): each attribute's text in UTF-8, blanks
  // collapsed and letters in lower case, whatever string type encoded it (authorities write
  // their own name as UTF8String and their issuer's as PrintableString, or the other way).
  std::string sEmissorComparado;
  std::string sTitularComparado;
  // Validity, in seconds since 1970-01-01 UTC.
  std::int64_t iInicio = 0;
  std::int64_t iFim = 0;
  bool bAc = false;  // basicConstraints with cA true
  // keyUsage, when the certificate has it: whether keyCertSign is set.
  std::optional<bool> bAssinaCertificados;
  std::size_t nBitsChave = 0;  // of an RSA key's modulus; 0 for other keys

  bool AutoEmitido() const { return sEmissorComparado == sTitularComparado; }
};

// The certificate sDer (DER); none when its structure cannot be read.
std::optional<TCertificadoX509> LerCertificadoX509(std::string_view sDer);

// "AAAA-MM-DDThh:mm:ss" with an optional zone ("Z", "-03:00"), or "AAAA-MM-DD" alone (the 2.00
// layout's dEmi: taken at noon), as NF-e documents write their dates; a date without a zone is
// Brasília's (UTC-3). Seconds since 1970-01-01 UTC; none when it is not such a date.
std::optional<std::int64_t> InstanteDoDocumento(std::string_view sData);

// "dd/mm/aaaa" of an instant, in UTC-3, for messages.
std::string DataParaMensagem(std::int64_t iInstante);

}  // namespace ordivax
