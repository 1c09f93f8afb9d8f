// The authorities a user adds to the built-in ones (--cadeia, "Certificados da ICP-Brasil…"): a
// file of certificates (.crt, .cer, .pem or .der, PEM or DER), a .zip of them as the ITI publishes
// its archive of ICP-Brasil's authorities (read in place by our own reader, nothing extracted), or
// a folder holding either at any depth. A self-signed CA certificate there becomes an anchor: the
// user vouches for the file. What cannot be read is a message in Portuguese naming the path;
// nothing here throws except on exhausted memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "assinatura/cadeia_icp.h"
#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax {

struct TCadeiaCarregada {
  std::shared_ptr<const TCadeiaIcp> cadeia;  // the built-in authorities and the user's
  std::size_t nCertificados = 0;             // how many of the user's were new
  std::string sErro;                         // empty when every path was read
};

TCadeiaCarregada CarregarCadeia(const std::vector<TCaminho>& caminhos, TSistemaArquivos& sistema);

}  // namespace ordivax
