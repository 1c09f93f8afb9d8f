// libFuzzer target: a certificate read by our own DER reader, on any bytes: its holder, and what a
// chain check reads of it (names, validity, extensions, key size), and the chain looked for through
// the built-in authorities, with the input also as a document's intermediate. Nothing may crash,
// leak, hang or read out of bounds; a CNPJ found has its 14 characters and a CPF its 11 digits; the
// views point into the input; a chain found ends in an anchor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assinatura/cadeia_icp.h"
#include "assinatura/certificado_x509.h"
#include "assinatura/titular_certificado.h"

namespace {

bool Dentro(std::string_view sParte, std::string_view sTudo) {
  return sParte.empty() || (sParte.data() >= sTudo.data() &&
                            sParte.data() + sParte.size() <= sTudo.data() + sTudo.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDados, std::size_t nTamanho) {
  const std::string_view sDer(reinterpret_cast<const char*>(pDados), nTamanho);
  const ordivax::TTitularCertificado titular = ordivax::TitularDoCertificado(sDer);
  if ((!titular.sCnpj.empty() && titular.sCnpj.size() != 14) ||
      (!titular.sCpf.empty() && titular.sCpf.size() != 11)) {
    std::abort();
  }
  if (const std::optional<ordivax::TCertificadoX509> c = ordivax::LerCertificadoX509(sDer)) {
    for (const std::string_view s : {c->sAssinado, c->sAssinatura, c->sEmissor, c->sTitular,
                                     c->sIdChave, c->sIdChaveEmissor}) {
      if (!Dentro(s, sDer)) {
        std::abort();
      }
    }
    static const std::shared_ptr<const ordivax::TCadeiaIcp> cadeia = ordivax::CadeiaIcpEmbutida();
    if (const auto guardado = ordivax::TCadeiaIcp::Ler(std::string(sDer))) {
      const ordivax::TCaminhoCadeia caminho = cadeia->Caminho(guardado, {std::string(sDer)});
      if (caminho.Valido() &&
          (caminho.certificados.empty() || !caminho.certificados.back()->bAncora)) {
        std::abort();
      }
    }
  }
  ordivax::InstanteDoDocumento(sDer.substr(0, 40));
  return 0;
}
