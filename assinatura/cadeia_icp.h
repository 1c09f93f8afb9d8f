// The authorities a signer's certificate must chain to, offline: ICP-Brasil's roots (anchors only
// when their SHA-256 is one of those pinned here) and intermediate authorities, both built into
// the program from assinatura/icp-brasil, and what the user adds from a bundle the ITI publishes
// (Acrescentar): a CA certificate there is an intermediate, a self-signed one an anchor too (the
// user vouches for that file). A document never adds an anchor: the CA certificates it carries may
// only serve as intermediates.
//
// A chain counts when every link's signature is checked (RSA PKCS#1 v1.5 with SHA-1, SHA-256 or
// SHA-512) by an issuer that is a CA (basicConstraints, and keyCertSign where keyUsage is), up to
// an anchor. Links signed with anything else (the Ed448 and Ed521 roots, explicit curves) make the
// chain "não verificável", never a pass. Validity is judged at the document's own date. Revocation
// is not checked: that needs the network. Failures are values with the reason in Portuguese
// (assinatura/textos.h); a store may be used from several threads at once; each link is checked
// once. Nothing here throws except on exhausted memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assinatura/certificado_x509.h"

namespace ordivax {

namespace cripto {
class TChavePublica;
}

// A certificate held by the store: its DER, what was read of it, and its SHA-256.
struct TCertificadoGuardado {
  std::string sDer;
  TCertificadoX509 x509;
  std::string sResumo;
  bool bAncora = false;
};

// The certificates from the leaf up to an anchor, or why there is no such chain.
struct TCaminhoCadeia {
  std::vector<std::shared_ptr<const TCertificadoGuardado>> certificados;
  std::string sMotivo;  // empty when the chain holds
  bool Valido() const { return sMotivo.empty(); }
};

// The most telling of the failures met while looking for a chain: a self-signed leaf, then a
// link that does not hold, then one that cannot be checked, then an authority not known.
struct TFalhaCadeia {
  enum TPeso : std::uint8_t {
    kNenhuma,
    kDesconhecida,
    kNaoVerificavel,
    kNaoConfere,
    kAutoassinado
  };
  std::string sMotivo;
  TPeso peso = kNenhuma;
  void Registrar(std::string_view s, TPeso p) {
    if (p > peso) {
      sMotivo = std::string(s);
      peso = p;
    }
  }
};

class TCadeiaIcp {
 public:
  TCadeiaIcp();  // empty: no anchor, nothing chains
  ~TCadeiaIcp();
  TCadeiaIcp(const TCadeiaIcp&) = delete;
  TCadeiaIcp& operator=(const TCadeiaIcp&) = delete;

  // The certificates of a file's bytes: PEM (one or more) or DER. With bEmbutida, self-signed
  // ones become anchors only when pinned; otherwise (the user's bundle) every self-signed CA
  // certificate does. How many certificates were new.
  std::size_t Acrescentar(std::string_view sBytes, bool bEmbutida = false);
  std::size_t Quantos() const { return fTodos.size(); }
  std::size_t Ancoras() const;

  // The chain of a leaf certificate (DER) through the store and the CA certificates a document
  // carries (DER), its links checked; dates are not looked at here (ValidoEm).
  TCaminhoCadeia Caminho(const std::shared_ptr<const TCertificadoGuardado>& folha,
                         const std::vector<std::string>& extras = {}) const;

  // The reason a found chain does not hold at iInstante (a certificate not yet or no longer
  // valid); nothing when it holds.
  static std::optional<std::string> ValidoEm(const TCaminhoCadeia& caminho, std::int64_t iInstante);

  // A certificate read for the store (or for a leaf); null when it cannot be read.
  static std::shared_ptr<const TCertificadoGuardado> Ler(std::string sDer);

 private:
  enum class TLigacao : std::uint8_t { Confere, NaoConfere, NaoVerificavel };
  TLigacao Ligacao(const TCertificadoGuardado& filho, const TCertificadoGuardado& pai) const;
  bool Buscar(const std::shared_ptr<const TCertificadoGuardado>& c,
              const std::vector<std::shared_ptr<const TCertificadoGuardado>>& extras,
              std::size_t nProfundidade, TCaminhoCadeia& caminho, TFalhaCadeia& falha) const;

  std::vector<std::shared_ptr<const TCertificadoGuardado>> fTodos;
  std::unordered_map<std::string, std::size_t> fPorResumo;
  // By their subject as compared.
  std::multimap<std::string, std::shared_ptr<const TCertificadoGuardado>> fPorTitular;

  mutable std::mutex fMutex;
  // Links already checked, by the child's and the parent's digests.
  mutable std::map<std::pair<std::string, std::string>, TLigacao> fLigacoes;
  mutable std::unordered_map<std::string, std::shared_ptr<const cripto::TChavePublica>> fChaves;
};

// A new store of the built-in authorities, to which a user's may be added before it is shared.
std::shared_ptr<TCadeiaIcp> NovaCadeiaIcp();
// The authorities built into the program: ICP-Brasil's roots and intermediates. Made once.
std::shared_ptr<const TCadeiaIcp> CadeiaIcpEmbutida();
// The built-in authorities and those of the user's bundles (the bytes of each file).
std::shared_ptr<const TCadeiaIcp> CadeiaIcpCom(const std::vector<std::string>& arquivos);

// The DER of every certificate in a file's bytes: PEM blocks, or the bytes themselves as DER.
std::vector<std::string> CertificadosDoArquivo(std::string_view sBytes);

// The built-in certificates, each file's PEM text (made at build time).
std::span<const std::string_view> CertificadosIcpEmbutidos();

}  // namespace ordivax
