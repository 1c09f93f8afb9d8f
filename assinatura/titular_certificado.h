// Whom an ICP-Brasil certificate was issued to, as its subjectAltName says: the otherName
// 2.16.76.1.3.3 holds the CNPJ of an e-CNPJ, 2.16.76.1.3.1 the holder's data of an e-CPF (birth
// date, then the CPF). The value may be an OCTET STRING, a PrintableString or a UTF8String, as
// certification authorities write it. The certificate is read by our own DER reader within its
// bounds; what cannot be read gives nothing. Nothing here throws.
#pragma once

#include <string>
#include <string_view>

namespace ordivax {

struct TTitularCertificado {
  std::string sCnpj;   // 14 characters, or empty
  std::string sCpf;    // 11 digits, or empty
  bool bLido = false;  // the certificate's structure could be read to its extensions
};

// sDer: the certificate in DER (X509Certificate's base64, decoded).
TTitularCertificado TitularDoCertificado(std::string_view sDer);

}  // namespace ordivax
