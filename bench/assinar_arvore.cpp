// Signs a benchmark tree in place, as issuers sign their documents: every note and event of
// gerar_arvore's trees gets a real enveloped signature (Canonical XML 1.0, SHA-1, RSA-SHA1, the
// certificate in KeyInfo) by an e-CNPJ of its own issuer, made here with OpenSSL (one RSA key,
// one certificate per CNPJ with ICP-Brasil's otherName, issued by a root of the bench's own, as
// ICP-Brasil's authorities issue them), and the note's protocol the digest it names. What is not
// signed (summaries, PDFs) is left as it is. The root's certificate is written to AC.pem, for
// --cadeia. For the signature benchmark only: the canonical form is Ordivax's own, which the
// tests hold to libxml2's.
//
//   assinar_arvore PASTA AC.pem
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "assinatura/canonico.h"
#include "assinatura/estrutura_assinatura.h"

namespace fs = std::filesystem;
using namespace ordivax;

namespace {

// EVP_EncodeBlock writes four characters for every three bytes begun, without line breaks, then a
// NUL, hence the + 1. A 20-byte SHA-1 digest takes 4 * 7 + 1 = 29 bytes, and the resize to the
// returned 28 drops the NUL.
std::string Base64(const std::string& s) {
  std::string r(4 * ((s.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                      reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  r.resize(static_cast<std::size_t>(n));
  return r;
}

// The caller owns the key and frees it with EVP_PKEY_free. The size must be set between
// keygen_init and keygen.
EVP_PKEY* NovaChave() {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  EVP_PKEY* chave = nullptr;
  EVP_PKEY_keygen_init(ctx);
  EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 2048);
  EVP_PKEY_keygen(ctx, &chave);
  EVP_PKEY_CTX_free(ctx);
  return chave;
}

void Extensao(X509* x, X509V3_CTX& ctx, int iNid, const std::string& sValor) {
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, iNid, sValor.c_str());
  X509_add_ext(x, ext, -1);
  X509_EXTENSION_free(ext);
}

std::string Der(X509* x) {
  unsigned char* p = nullptr;
  const int n = i2d_X509(x, &p);
  std::string s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
  OPENSSL_free(p);
  return s;
}

// A certificate of CN sCn with chave, issued by (raiz, its key) or, without raiz, self-signed as
// an authority; valid from ten years ago to ten years ahead. sCnpj: an e-CNPJ's otherName.
X509* NovoCertificado(EVP_PKEY* chave, const std::string& sCn, X509* raiz, EVP_PKEY* chaveRaiz,
                      const std::string& sCnpj, long iSerie) {
  X509* x = X509_new();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), iSerie);
  X509_gmtime_adj(X509_getm_notBefore(x), -3650L * 86400);
  X509_gmtime_adj(X509_getm_notAfter(x), 3650L * 86400);
  X509_set_pubkey(x, chave);
  X509_NAME* nome = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(sCn.c_str()), -1, -1, 0);
  X509_set_issuer_name(x, raiz != nullptr ? X509_get_subject_name(raiz) : nome);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, raiz != nullptr ? raiz : x, x, nullptr, nullptr, 0);
  if (raiz == nullptr) {
    Extensao(x, ctx, NID_basic_constraints, "critical,CA:TRUE");
    Extensao(x, ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    Extensao(x, ctx, NID_basic_constraints, "CA:FALSE");
    Extensao(x, ctx, NID_subject_alt_name, "otherName:2.16.76.1.3.3;PRINTABLESTRING:" + sCnpj);
  }
  X509_sign(x, raiz != nullptr ? chaveRaiz : chave, EVP_sha512());
  return x;
}

// An e-CNPJ of that CNPJ issued by the bench's root, in DER.
std::string Certificado(EVP_PKEY* chave, const std::string& sCnpj, X509* raiz, EVP_PKEY* chaveRaiz,
                        long iSerie) {
  X509* x = NovoCertificado(chave, "EMPRESA DE TESTE:" + sCnpj, raiz, chaveRaiz, sCnpj, iSerie);
  std::string s = Der(x);
  X509_free(x);
  return s;
}

// Takes the data itself, not its digest, since EVP_DigestSign does the hashing. The first call
// only reports the room needed, and the second writes the signature and sets n to its real length:
// 256 bytes with a 2048-bit key.
std::string Assinar(EVP_PKEY* chave, const std::string& sDados) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::size_t n = 0;
  EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave);
  EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(sDados.data()),
                 sDados.size());
  std::string s(n, '\0');
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(s.data()), &n,
                 reinterpret_cast<const unsigned char*>(sDados.data()), sDados.size());
  EVP_MD_CTX_free(ctx);
  s.resize(n);
  return s;
}

std::string Canonico(const std::string& sXml, std::size_t iElemento) {
  std::string s;
  Canonizar(sXml, {iElemento, false, std::nullopt}, [&](std::string_view b) { s += b; });
  return s;
}

// Returns the 20 raw bytes, not hexadecimal, as DigestValue is the Base64 of those.
std::string Sha1(const std::string& s) {
  unsigned char r[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), r, &n, EVP_sha1(), nullptr);
  return std::string(reinterpret_cast<const char*>(r), n);
}

const std::string kDs = "http://www.w3.org/2000/09/xmldsig#";

// SignatureValue lies outside SignedInfo, so main can build this with an empty sValor, sign
// SignedInfo, and fill the value in without changing what was signed.
std::string Modelo(const std::string& sId, const std::string& sResumo, const std::string& sValor,
                   const std::string& sCertificado) {
  return "<Signature xmlns=\"" + kDs +
         "\"><SignedInfo><CanonicalizationMethod "
         "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
         "Algorithm=\"" +
         kDs + "rsa-sha1\"/><Reference URI=\"#" + sId + "\"><Transforms><Transform Algorithm=\"" +
         kDs +
         "enveloped-signature\"/><Transform "
         "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
         "<DigestMethod Algorithm=\"" +
         kDs + "sha1\"/><DigestValue>" + sResumo +
         "</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>" +
         sValor + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" + sCertificado +
         "</X509Certificate></X509Data></KeyInfo></Signature>";
}

// Replaces the bytes from iInicio up to, not including, iFim. Offsets past iInicio taken before
// the call no longer hold when the lengths differ.
std::string Trocar(const std::string& s, std::size_t iInicio, std::size_t iFim,
                   const std::string& sNovo) {
  return s.substr(0, iInicio) + sNovo + s.substr(iFim);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "uso: assinar_arvore PASTA AC.pem\n";
    return 64;
  }
  EVP_PKEY* chave = NovaChave();
  EVP_PKEY* chaveRaiz = NovaChave();
  X509* raiz = NovoCertificado(chaveRaiz, "AC RAIZ DO BENCH", nullptr, nullptr, {}, 1);
  {
    std::ofstream f(argv[2], std::ios::binary);
    f << "-----BEGIN CERTIFICATE-----\n" << Base64(Der(raiz)) << "\n-----END CERTIFICATE-----\n";
  }
  std::map<std::string, std::string> certificados;  // CNPJ -> base64 of its certificate
  std::size_t nAssinados = 0;
  for (const auto& e : fs::recursive_directory_iterator(argv[1])) {
    if (!e.is_regular_file() || e.path().extension() != ".xml") {
      continue;
    }
    std::string sXml;
    {
      std::ifstream f(e.path(), std::ios::binary);
      sXml.assign(std::istreambuf_iterator<char>(f), {});
    }
    const std::size_t iAssinatura = sXml.find("<Signature ");
    const TEstruturaAssinatura est = LerEstruturaAssinatura(sXml);
    if (iAssinatura == std::string::npos || !est.emitente || !est.emitente->sId) {
      continue;
    }
    const std::string& sId = *est.emitente->sId;
    const std::string sCnpj =
        est.tipo == TEstruturaAssinatura::TTipo::Nota ? sId.substr(3 + 6, 14) : est.sCnpjAutor;
    std::string& sCertificado = certificados[sCnpj];
    if (sCertificado.empty()) {
      sCertificado = Base64(
          Certificado(chave, sCnpj, raiz, chaveRaiz, static_cast<long>(certificados.size() + 1)));
    }
    // The digest over the element, then the signature over SignedInfo in place.
    const std::string sResumo = Base64(Sha1(Canonico(sXml, est.emitente->iElemento)));
    const std::size_t iFim = sXml.find("</Signature>", iAssinatura) + 12;
    sXml = Trocar(sXml, iAssinatura, iFim, Modelo(sId, sResumo, "", sCertificado));
    const TEstruturaAssinatura nova = LerEstruturaAssinatura(sXml);
    const std::string sValor =
        Base64(Assinar(chave, Canonico(sXml, *nova.emitente->assinatura->iInformacaoAssinada)));
    const std::size_t iValor = sXml.find("<SignatureValue></SignatureValue>", iAssinatura);
    sXml = Trocar(sXml, iValor, iValor + 33, "<SignatureValue>" + sValor + "</SignatureValue>");
    const std::size_t iDigVal = sXml.find("<digVal>");
    if (iDigVal != std::string::npos) {
      sXml = Trocar(sXml, iDigVal, sXml.find("</digVal>", iDigVal) + 9,
                    "<digVal>" + sResumo + "</digVal>");
    }
    std::ofstream(e.path(), std::ios::binary) << sXml;
    ++nAssinados;
  }
  EVP_PKEY_free(chave);
  EVP_PKEY_free(chaveRaiz);
  X509_free(raiz);
  std::cout << nAssinados << " documentos assinados em " << argv[1] << "\n";
  return 0;
}
