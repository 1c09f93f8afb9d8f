/*
 * Computes SHA digests and checks RSA signatures through Windows CNG, with CryptoAPI reading the
 * certificates. NovoResumo gives a hash object that is fed in pieces and then finished;
 * ChaveDoCertificado turns a DER certificate into a public key, which checks a signature against a
 * digest computed beforehand. The hash objects share process-wide algorithm providers, while each
 * hash or key object owns its own handle and releases it on destruction.
 */
#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

#include <new>

#include "assinatura/cripto.h"

namespace ordivax::cripto {

namespace {

// Success and informational codes are zero or positive; warnings and errors have the top bit set,
// so they read as negative.
bool Sucesso(NTSTATUS status) {
  return status >= 0;
}

LPCWSTR Algoritmo(TAlgoritmoResumo algoritmo) {
  return algoritmo == TAlgoritmoResumo::Sha1     ? BCRYPT_SHA1_ALGORITHM
         : algoritmo == TAlgoritmoResumo::Sha256 ? BCRYPT_SHA256_ALGORITHM
                                                 : BCRYPT_SHA512_ALGORITHM;
}

BCRYPT_ALG_HANDLE Abrir(TAlgoritmoResumo algoritmo) {
  BCRYPT_ALG_HANDLE h = nullptr;
  return Sucesso(BCryptOpenAlgorithmProvider(&h, Algoritmo(algoritmo), nullptr, 0)) ? h : nullptr;
}

// The digest's provider, opened once for the process (opening one is costly) and shared by the
// threads, as CNG allows.
BCRYPT_ALG_HANDLE Provedor(TAlgoritmoResumo algoritmo) {
  // The first call opens all three, whichever digest it asks for. A failed opening stays null for
  // the life of the process, since a static is initialised once.
  static const BCRYPT_ALG_HANDLE hSha1 = Abrir(TAlgoritmoResumo::Sha1);
  static const BCRYPT_ALG_HANDLE hSha256 = Abrir(TAlgoritmoResumo::Sha256);
  static const BCRYPT_ALG_HANDLE hSha512 = Abrir(TAlgoritmoResumo::Sha512);
  return algoritmo == TAlgoritmoResumo::Sha1     ? hSha1
         : algoritmo == TAlgoritmoResumo::Sha256 ? hSha256
                                                 : hSha512;
}

class TResumoCng final : public TResumo {
 public:
  explicit TResumoCng(TAlgoritmoResumo algoritmo) : fnTamanho(TamanhoResumo(algoritmo)) {
    const BCRYPT_ALG_HANDLE hAlgoritmo = Provedor(algoritmo);
    if (hAlgoritmo == nullptr ||
        !Sucesso(BCryptCreateHash(hAlgoritmo, &fhResumo, nullptr, 0, nullptr, 0, 0))) {
      // The destructor does not run for an object whose constructor throws, so no null handle
      // reaches BCryptDestroyHash.
      throw std::bad_alloc();
    }
  }
  ~TResumoCng() override { BCryptDestroyHash(fhResumo); }
  TResumoCng(const TResumoCng&) = delete;
  TResumoCng& operator=(const TResumoCng&) = delete;

  void Acrescentar(std::string_view sBytes) override {
    // BCryptHashData takes a ULONG: a larger piece goes in parts.
    while (!sBytes.empty()) {
      // With 2.5 GiB left, the passes take 1 GiB, 1 GiB and 0.5 GiB.
      const auto n = static_cast<ULONG>(std::min<std::size_t>(sBytes.size(), 1u << 30));
      BCryptHashData(fhResumo, reinterpret_cast<PUCHAR>(const_cast<char*>(sBytes.data())), n, 0);
      sBytes.remove_prefix(n);
    }
  }

  // To be called once, after the last piece: the hash was created without the reusable flag, so
  // its handle takes no more data once finished.
  std::string Concluir() override {
    std::string s(fnTamanho, '\0');
    BCryptFinishHash(fhResumo, reinterpret_cast<PUCHAR>(s.data()), static_cast<ULONG>(s.size()), 0);
    return s;
  }

 private:
  std::size_t fnTamanho;
  BCRYPT_HASH_HANDLE fhResumo = nullptr;
};

class TChaveCng final : public TChavePublica {
 public:
  // Takes ownership of the handle, so the caller must not destroy it.
  explicit TChaveCng(BCRYPT_KEY_HANDLE hChave) : fhChave(hChave) {}
  ~TChaveCng() override { BCryptDestroyKey(fhChave); }
  TChaveCng(const TChaveCng&) = delete;
  TChaveCng& operator=(const TChaveCng&) = delete;

  bool Verificar(TAlgoritmoResumo algoritmo, std::string_view sResumo,
                 std::string_view sAssinatura) const override {
    if (sResumo.size() != TamanhoResumo(algoritmo)) {
      return false;
    }
    // PKCS #1 v1.5 padding carries the digest's algorithm, so a signature made with another one
    // fails even when the lengths agree.
    BCRYPT_PKCS1_PADDING_INFO preenchimento{Algoritmo(algoritmo)};
    return Sucesso(BCryptVerifySignature(
        fhChave, &preenchimento, reinterpret_cast<PUCHAR>(const_cast<char*>(sResumo.data())),
        static_cast<ULONG>(sResumo.size()),
        reinterpret_cast<PUCHAR>(const_cast<char*>(sAssinatura.data())),
        static_cast<ULONG>(sAssinatura.size()), BCRYPT_PAD_PKCS1));
  }

 private:
  BCRYPT_KEY_HANDLE fhChave;
};

}  // namespace

std::unique_ptr<TResumo> NovoResumo(TAlgoritmoResumo algoritmo) {
  return std::make_unique<TResumoCng>(algoritmo);
}

std::unique_ptr<TChavePublica> ChaveDoCertificado(std::string_view sDer) {
  // Exactly 1,048,576 bytes still pass; the limit also keeps the cast to DWORD below from losing
  // bits.
  if (sDer.size() > 1u << 20) {
    return nullptr;  // no certificate is this large
  }
  PCCERT_CONTEXT pCertificado =
      CertCreateCertificateContext(X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(sDer.data()),
                                   static_cast<DWORD>(sDer.size()));
  if (pCertificado == nullptr) {
    return nullptr;
  }
  BCRYPT_KEY_HANDLE hChave = nullptr;
  const CERT_PUBLIC_KEY_INFO& info = pCertificado->pCertInfo->SubjectPublicKeyInfo;
  // The null test comes first because a string_view cannot be built from a null pointer. Other key
  // types are refused, as Verificar uses RSA padding.
  const bool bRsa = info.Algorithm.pszObjId != nullptr &&
                    std::string_view(info.Algorithm.pszObjId) == szOID_RSA_RSA;
  const bool bOk =
      bRsa && CryptImportPublicKeyInfoEx2(
                  X509_ASN_ENCODING, const_cast<PCERT_PUBLIC_KEY_INFO>(&info), 0, nullptr, &hChave);
  // Freed on both outcomes, and only after the import, because info points into this context.
  CertFreeCertificateContext(pCertificado);
  if (!bOk) {
    return nullptr;
  }
  return std::make_unique<TChaveCng>(hChave);
}

}  // namespace ordivax::cripto
