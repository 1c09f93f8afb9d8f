// What a document is to the company a run files a client's folder for: issued by it (the key's
// CNPJ or CPF is the company's, whatever the note's tpNF), received by it (another issuer's note
// whose dest names the company), or neither, with the reason that names the issuer and the
// recipient found. A branch is another company: only the whole CNPJ counts. Who received a note
// is never guessed: a note whose recipient could not be read is neither. Pure: the recipient is
// read elsewhere (notas/ler_destinatario.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "notas/ler_destinatario.h"
#include "validation/chave_acesso.h"
#include "validation/chave_nfse.h"
#include "validation/empresa.h"

namespace ordivax {

class TRelacaoEmpresa {
 public:
  explicit TRelacaoEmpresa(TEmpresa empresa);

  const TEmpresa& Empresa() const { return fEmpresa; }
  // The company as a key carries its issuer (14 characters).
  const std::string& NaChave() const { return fsNaChave; }
  // Whether a key's issuer field (14 characters, in any character type) is the company.
  template <typename TCaractere>
  bool Emitente(std::basic_string_view<TCaractere> sEmitente) const {
    return std::equal(sEmitente.begin(), sEmitente.end(), fsNaChave.begin(), fsNaChave.end(),
                      [](TCaractere a, char b) {
                        return static_cast<std::uint32_t>(a) == static_cast<unsigned char>(b);
                      });
  }
  // Whether a key (as read from a name or a content) was issued by the company.
  template <typename TCaractere>
  bool EmitenteDaChave(std::basic_string_view<TCaractere> sChave) const {
    const TCampoChave campo = CampoEmitenteDaChave(sChave.size());
    return sChave.size() >= campo.iInicio + campo.nTamanho &&
           Emitente(sChave.substr(campo.iInicio, campo.nTamanho));
  }

  // Another issuer's note: nothing when the company received it; otherwise why it is not the
  // company's. sEmitente is the key's issuer field, iSerie the key's series.
  std::optional<std::string> NaoRecebida(std::string_view sEmitente, int iSerie,
                                         const notas::TDestinatarioLido& destinatario) const;
  // Why another issuer's inutilização is not the company's.
  std::string NaoEmitida(std::string_view sEmitente, int iSerie) const;

 private:
  TEmpresa fEmpresa;
  std::string fsNaChave;
};

// A key's issuer field as people read it: a CNPJ "12.345.678/0001-95", or the CPF of a person
// (a series of theirs, "000" and a valid CPF) "123.456.789-09".
std::string EmitenteLegivel(std::string_view sEmitente, int iSerie);

}  // namespace ordivax
