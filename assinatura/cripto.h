// The cryptography a signature check needs, behind one small interface with one implementation
// per platform chosen at build time: OpenSSL's libcrypto on Linux (cripto_openssl.cpp), Windows'
// own CNG and crypt32 on Windows (cripto_windows.cpp). Digests are fed piece by piece; a
// certificate's public key is taken once and checks any number of signatures. Failures are
// values (a null key, a false verdict); nothing here throws except on exhausted memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ordivax::cripto {

// SHA-1 and SHA-256 sign documents; SHA-512 also signs the certificates of ICP-Brasil's
// authorities.
enum class TAlgoritmoResumo : std::uint8_t { Sha1, Sha256, Sha512 };
inline constexpr std::size_t kNumAlgoritmosResumo = 3;

// How many bytes a digest of the algorithm has.
constexpr std::size_t TamanhoResumo(TAlgoritmoResumo algoritmo) {
  return algoritmo == TAlgoritmoResumo::Sha1 ? 20 : algoritmo == TAlgoritmoResumo::Sha256 ? 32 : 64;
}

class TResumo {
 public:
  virtual ~TResumo() = default;
  virtual void Acrescentar(std::string_view sBytes) = 0;
  // The digest of everything given; the object is spent.
  virtual std::string Concluir() = 0;
};

std::unique_ptr<TResumo> NovoResumo(TAlgoritmoResumo algoritmo);

// The digest of sBytes in one call.
std::string Resumo(TAlgoritmoResumo algoritmo, std::string_view sBytes);

// The RSA public key of a certificate.
class TChavePublica {
 public:
  virtual ~TChavePublica() = default;
  // Whether sAssinatura is the key's RSA PKCS#1 v1.5 signature of data whose digest (by
  // algoritmo) is sResumo.
  virtual bool Verificar(TAlgoritmoResumo algoritmo, std::string_view sResumo,
                         std::string_view sAssinatura) const = 0;
};

// The public key of the certificate sDer (DER); null when it cannot be read or is not RSA.
std::unique_ptr<TChavePublica> ChaveDoCertificado(std::string_view sDer);

}  // namespace ordivax::cripto
