/*
 * Walks a DER certificate from the outside in to find the CNPJ or CPF of its holder.
 * TitularDoCertificado steps through the fields in their fixed order down to the extensions and
 * hands the subjectAltName's value to LerNomesAlternativos, which fills the result from the
 * otherNames it recognizes. A wrong tag in the outer structure ends the reading with bLido still
 * false, while an otherName that doesn't fit is only passed over.
 */
#include "assinatura/titular_certificado.h"

#include <algorithm>

#include "assinatura/der.h"

namespace ordivax {

namespace {

constexpr std::string_view kOidNomeAlternativo = "2.5.29.17";  // subjectAltName
constexpr std::string_view kOidCnpj = "2.16.76.1.3.3";
constexpr std::string_view kOidPessoaFisica = "2.16.76.1.3.1";
// In the e-CPF's data: the birth date (DDMMAAAA), then the CPF.
constexpr std::size_t kInicioCpf = 8;
constexpr std::size_t kTamanhoCpf = 11;
constexpr std::size_t kTamanhoCnpj = 14;

bool Digitos(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lowercase letters are refused. An empty text passes here, as in Digitos, so the length is for
// the caller to check.
bool CaracteresDeCnpj(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// The text of an otherName's value: [0] EXPLICIT, then a string of one of the kinds written.
bool ValorDoOutroNome(std::string_view sExplicito, std::string_view& sValor) {
  der::TLeitor leitor(sExplicito);
  der::TElemento valor;
  // Exactly one element must fill the wrapper: bytes left after it refuse the value.
  if (!leitor.Proximo(valor) || !leitor.Fim()) {
    return false;
  }
  if (valor.iTag != der::kCadeiaOctetos && valor.iTag != der::kImprimivel &&
      valor.iTag != der::kUtf8 && valor.iTag != der::kIa5) {
    return false;
  }
  sValor = valor.sConteudo;
  return true;
}

// GeneralNames: the otherNames among them.
void LerNomesAlternativos(std::string_view sNomes, TTitularCertificado& titular) {
  der::TLeitor sequencia(sNomes);
  der::TElemento nomes;
  if (!sequencia.Proximo(nomes) || nomes.iTag != der::kSequencia) {
    return;
  }
  der::TLeitor leitor(nomes.sConteudo);
  der::TElemento nome;
  while (leitor.Proximo(nome)) {
    // In a GeneralName the context tag tells the kind, and [0] is otherName.
    if (nome.iTag != der::Contexto(0)) {
      continue;  // an e-mail, a DNS name...
    }
    der::TLeitor outroNome(nome.sConteudo);
    der::TElemento oid;
    der::TElemento explicito;
    std::string_view sValor;
    // Two different [0] tags are nested here: the outer one chose otherName, this one wraps its
    // value, as in [0] { OID, [0] { string } }.
    if (!outroNome.Proximo(oid) || oid.iTag != der::kOid || !outroNome.Proximo(explicito) ||
        explicito.iTag != der::Contexto(0) || !ValorDoOutroNome(explicito.sConteudo, sValor)) {
      continue;
    }
    // A CNPJ must be exactly 14 characters. The person's data needs at least 8 + 11 = 19, of which
    // characters 8 to 18 are the CPF and the rest is ignored. If an OID repeats, the last fitting
    // value wins.
    if (der::OidIgual(oid.sConteudo, kOidCnpj) && sValor.size() == kTamanhoCnpj &&
        CaracteresDeCnpj(sValor)) {
      titular.sCnpj = std::string(sValor);
    } else if (der::OidIgual(oid.sConteudo, kOidPessoaFisica) &&
               sValor.size() >= kInicioCpf + kTamanhoCpf &&
               Digitos(sValor.substr(kInicioCpf, kTamanhoCpf))) {
      titular.sCpf = std::string(sValor.substr(kInicioCpf, kTamanhoCpf));
    }
  }
}

}  // namespace

TTitularCertificado TitularDoCertificado(std::string_view sDer) {
  TTitularCertificado titular;
  // Certificate ::= SEQUENCE { tbsCertificate, signatureAlgorithm, signatureValue }
  der::TLeitor raiz(sDer);
  der::TElemento certificado;
  der::TElemento tbs;
  if (!raiz.Proximo(certificado) || certificado.iTag != der::kSequencia) {
    return titular;
  }
  der::TLeitor campos(certificado.sConteudo);
  if (!campos.Proximo(tbs) || tbs.iTag != der::kSequencia) {
    return titular;
  }
  // TBSCertificate ::= SEQUENCE { [0] version OPTIONAL, serialNumber, signature, issuer,
  //   validity, subject, subjectPublicKeyInfo, [1] issuerUniqueID OPTIONAL, [2] subjectUniqueID
  //   OPTIONAL, [3] extensions OPTIONAL }
  der::TLeitor leitor(tbs.sConteudo);
  der::TElemento e;
  leitor.ProximoSe(der::Contexto(0), e);
  // The serial number, then the five SEQUENCEs from signature to subjectPublicKeyInfo: their
  // contents are unused, but each must be stepped over to reach the extensions.
  for (const std::uint8_t iTag : {der::kInteiro, der::kSequencia, der::kSequencia, der::kSequencia,
                                  der::kSequencia, der::kSequencia}) {
    if (!leitor.Proximo(e) || e.iTag != iTag) {
      return titular;
    }
  }
  // The unique IDs are implicitly tagged BIT STRINGs, primitive in DER, hence the false.
  leitor.ProximoSe(der::Contexto(1, false), e);
  leitor.ProximoSe(der::Contexto(2, false), e);
  der::TElemento extensoes;
  if (!leitor.ProximoSe(der::Contexto(3), extensoes)) {
    // No extensions is a valid end: the certificate counts as read, with no holder, unless the
    // reader failed.
    titular.bLido = !leitor.Falhou();
    return titular;
  }
  der::TLeitor explicito(extensoes.sConteudo);
  der::TElemento sequencia;
  if (!explicito.Proximo(sequencia) || sequencia.iTag != der::kSequencia) {
    return titular;
  }
  // Extension ::= SEQUENCE { extnID, critical BOOLEAN DEFAULT FALSE, extnValue OCTET STRING }
  der::TLeitor lista(sequencia.sConteudo);
  der::TElemento extensao;
  while (lista.Proximo(extensao)) {
    der::TLeitor partes(extensao.sConteudo);
    der::TElemento oid;
    der::TElemento valor;
    if (extensao.iTag != der::kSequencia || !partes.Proximo(oid) || oid.iTag != der::kOid) {
      return titular;
    }
    // DER leaves out a critical that is FALSE, so the BOOLEAN is often absent; valor is then
    // overwritten by extnValue.
    partes.ProximoSe(der::kBoolean, valor);
    if (!partes.Proximo(valor) || valor.iTag != der::kCadeiaOctetos) {
      return titular;
    }
    if (der::OidIgual(oid.sConteudo, kOidNomeAlternativo)) {
      LerNomesAlternativos(valor.sConteudo, titular);
    }
  }
  // The loop ends alike at the end of the list and on malformed bytes; Falhou tells them apart.
  titular.bLido = !lista.Falhou();
  return titular;
}

}  // namespace ordivax
