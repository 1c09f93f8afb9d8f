/*
 * Computes digests and checks RSA PKCS#1 v1.5 signatures with OpenSSL's libcrypto.
 * ChaveDoCertificado takes the public key out of a certificate, and the key object then checks
 * signatures against digests that the caller has already computed. Each key keeps a pool of
 * prepared contexts behind a mutex, so that several threads can verify with it at once.
 */
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "assinatura/cripto.h"

namespace ordivax::cripto {

namespace {

// The digests, fetched once: a fetch on every use looks the algorithm up again under a lock.
const EVP_MD* Algoritmo(TAlgoritmoResumo algoritmo) {
  // Static initialization runs once even with several threads; the first call fetches all three
  // digests, whichever was asked for, and they are kept until the process ends.
  static EVP_MD* const pSha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  static EVP_MD* const pSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  static EVP_MD* const pSha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
  EVP_MD* p = algoritmo == TAlgoritmoResumo::Sha1     ? pSha1
              : algoritmo == TAlgoritmoResumo::Sha256 ? pSha256
                                                      : pSha512;
  if (p == nullptr) {
    throw std::bad_alloc();  // the library could not load its own digest
  }
  return p;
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
    // EVP_MAX_MD_SIZE has room for the largest digest; n gives the real length, 20, 32 or 64
    // bytes.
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
  // Takes over the caller's reference to pChave, which the destructor gives back.
  explicit TChaveOpenssl(EVP_PKEY* pChave) : fpChave(pChave) {}
  ~TChaveOpenssl() override {
    // Only contexts lying in the pool are freed here, so no Verificar may still be running when
    // the key is destroyed.
    for (std::vector<EVP_PKEY_CTX*>& livres : fLivres) {
      for (EVP_PKEY_CTX* p : livres) {
        EVP_PKEY_CTX_free(p);
      }
    }
    EVP_PKEY_free(fpChave);
  }
  TChaveOpenssl(const TChaveOpenssl&) = delete;
  TChaveOpenssl& operator=(const TChaveOpenssl&) = delete;

  bool Verificar(TAlgoritmoResumo algoritmo, std::string_view sResumo,
                 std::string_view sAssinatura) const override {
    // A digest of another length cannot belong to this algorithm and is refused before a context
    // is taken.
    if (sResumo.size() != TamanhoResumo(algoritmo)) {
      return false;
    }
    // A context made ready once serves many verifications, one at a time: making one is a good
    // part of a verification's cost. Each thread takes one of its own from the free ones.
    EVP_PKEY_CTX* pContexto = Tomar(algoritmo);
    if (pContexto == nullptr) {
      return false;
    }
    const int iResultado = EVP_PKEY_verify(
        pContexto, reinterpret_cast<const unsigned char*>(sAssinatura.data()), sAssinatura.size(),
        reinterpret_cast<const unsigned char*>(sResumo.data()), sResumo.size());
    // The lock is taken only after the RSA work, so verifications run side by side. The context
    // goes back whatever the verdict, and the pool grows to the most that were in use at once.
    std::lock_guard trava(fMutex);
    fLivres[static_cast<std::size_t>(algoritmo)].push_back(pContexto);
    // EVP_PKEY_verify gives 1 for a good signature, 0 for a wrong one and a negative number for an
    // error; both of the latter are false here.
    return iResultado == 1;
  }

 private:
  EVP_PKEY_CTX* Tomar(TAlgoritmoResumo algoritmo) const {
    {
      // The inner block releases the mutex before a new context is built, so that slow step holds
      // up no other thread.
      std::lock_guard trava(fMutex);
      std::vector<EVP_PKEY_CTX*>& livres = fLivres[static_cast<std::size_t>(algoritmo)];
      if (!livres.empty()) {
        EVP_PKEY_CTX* p = livres.back();
        livres.pop_back();
        return p;
      }
    }
    EVP_PKEY_CTX* p = EVP_PKEY_CTX_new(fpChave, nullptr);
    // Padding and digest are fixed in the context, which is why free ones are kept apart by
    // algorithm.
    if (p != nullptr &&
        (EVP_PKEY_verify_init(p) != 1 || EVP_PKEY_CTX_set_rsa_padding(p, RSA_PKCS1_PADDING) != 1 ||
         EVP_PKEY_CTX_set_signature_md(p, Algoritmo(algoritmo)) != 1)) {
      EVP_PKEY_CTX_free(p);
      p = nullptr;
    }
    return p;
  }

  EVP_PKEY* fpChave;
  // Mutable because Verificar is const yet takes and returns contexts; the mutex guards fLivres.
  mutable std::mutex fMutex;
  // Ready contexts not in use, by digest algorithm.
  mutable std::array<std::vector<EVP_PKEY_CTX*>, kNumAlgoritmosResumo> fLivres;
};

}  // namespace

std::unique_ptr<TResumo> NovoResumo(TAlgoritmoResumo algoritmo) {
  return std::make_unique<TResumoOpenssl>(algoritmo);
}

std::unique_ptr<TChavePublica> ChaveDoCertificado(std::string_view sDer) {
  // d2i_X509 moves the pointer it is given, so it gets this local copy.
  const auto* p = reinterpret_cast<const unsigned char*>(sDer.data());
  X509* pCertificado = d2i_X509(nullptr, &p, static_cast<long>(sDer.size()));
  if (pCertificado == nullptr) {
    return nullptr;
  }
  // X509_get_pubkey returns a reference of its own, so the certificate can be freed before the key
  // is used.
  EVP_PKEY* pChave = X509_get_pubkey(pCertificado);
  X509_free(pCertificado);
  if (pChave == nullptr || EVP_PKEY_base_id(pChave) != EVP_PKEY_RSA) {
    // EVP_PKEY_free accepts null, so one path serves both an unreadable key and one that is not
    // RSA.
    EVP_PKEY_free(pChave);
    return nullptr;
  }
  return std::make_unique<TChaveOpenssl>(pChave);
}

}  // namespace ordivax::cripto
