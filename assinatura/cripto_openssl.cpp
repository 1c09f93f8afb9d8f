#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "assinatura/cripto.h"

namespace ordivax::cripto {

namespace {

const EVP_MD* Algoritmo(TAlgoritmoResumo algoritmo) {
  return algoritmo == TAlgoritmoResumo::Sha1 ? EVP_sha1() : EVP_sha256();
}

class TResumoOpenssl final : public TResumo {
 public:
  explicit TResumoOpenssl(TAlgoritmoResumo algoritmo) : fContexto(EVP_MD_CTX_new()) {
    if (fContexto == nullptr || EVP_DigestInit_ex(fContexto, Algoritmo(algoritmo), nullptr) != 1) {
      throw std::bad_alloc();
    }
  }
  ~TResumoOpenssl() override { EVP_MD_CTX_free(fContexto); }
  TResumoOpenssl(const TResumoOpenssl&) = delete;
  TResumoOpenssl& operator=(const TResumoOpenssl&) = delete;

  void Acrescentar(std::string_view sBytes) override {
    EVP_DigestUpdate(fContexto, sBytes.data(), sBytes.size());
  }

  std::string Concluir() override {
    unsigned char s[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(fContexto, s, &n);
    return std::string(reinterpret_cast<const char*>(s), n);
  }

 private:
  EVP_MD_CTX* fContexto;
};

class TChaveOpenssl final : public TChavePublica {
 public:
  explicit TChaveOpenssl(EVP_PKEY* pChave) : fpChave(pChave) {}
  ~TChaveOpenssl() override { EVP_PKEY_free(fpChave); }
  TChaveOpenssl(const TChaveOpenssl&) = delete;
  TChaveOpenssl& operator=(const TChaveOpenssl&) = delete;

  bool Verificar(TAlgoritmoResumo algoritmo, std::string_view sResumo,
                 std::string_view sAssinatura) const override {
    if (sResumo.size() != TamanhoResumo(algoritmo)) {
      return false;
    }
    EVP_PKEY_CTX* pContexto = EVP_PKEY_CTX_new(fpChave, nullptr);
    if (pContexto == nullptr) {
      return false;
    }
    const bool bOk =
        EVP_PKEY_verify_init(pContexto) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(pContexto, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_CTX_set_signature_md(pContexto, Algoritmo(algoritmo)) == 1 &&
        EVP_PKEY_verify(pContexto, reinterpret_cast<const unsigned char*>(sAssinatura.data()),
                        sAssinatura.size(), reinterpret_cast<const unsigned char*>(sResumo.data()),
                        sResumo.size()) == 1;
    EVP_PKEY_CTX_free(pContexto);
    return bOk;
  }

 private:
  EVP_PKEY* fpChave;
};

}  // namespace

std::unique_ptr<TResumo> NovoResumo(TAlgoritmoResumo algoritmo) {
  return std::make_unique<TResumoOpenssl>(algoritmo);
}

std::unique_ptr<TChavePublica> ChaveDoCertificado(std::string_view sDer) {
  const auto* p = reinterpret_cast<const unsigned char*>(sDer.data());
  X509* pCertificado = d2i_X509(nullptr, &p, static_cast<long>(sDer.size()));
  if (pCertificado == nullptr) {
    return nullptr;
  }
  EVP_PKEY* pChave = X509_get_pubkey(pCertificado);
  X509_free(pCertificado);
  if (pChave == nullptr || EVP_PKEY_base_id(pChave) != EVP_PKEY_RSA) {
    EVP_PKEY_free(pChave);
    return nullptr;
  }
  return std::make_unique<TChaveOpenssl>(pChave);
}

}  // namespace ordivax::cripto
