#include "validation/documento_fiscal.h"

#include <string>

#include "validation/util_texto.h"

namespace ordivax {

bool AutorEhOEmitente(std::string_view sEmitenteDaChave, std::string_view sCnpjAutor,
                      std::string_view sCpfAutor) {
  constexpr std::size_t kRaizCnpj = 8;
  sCnpjAutor = SemBrancosEmVolta(sCnpjAutor);
  sCpfAutor = SemBrancosEmVolta(sCpfAutor);
  if (sEmitenteDaChave.size() != 14) {
    return false;
  }
  if (!sCpfAutor.empty()) {
    return sEmitenteDaChave == "000" + std::string(sCpfAutor);
  }
  return sCnpjAutor.size() == 14 &&
         sCnpjAutor.substr(0, kRaizCnpj) == sEmitenteDaChave.substr(0, kRaizCnpj);
}

std::u16string_view Terminacao(TTipoDocumento tipo) {
  switch (tipo) {
    case TTipoDocumento::Nota:
      return u"-nfe.xml";
    case TTipoDocumento::Cancelamento:
      return u"-eve-canc.xml";
    case TTipoDocumento::Evento:
      return u"-eve-cce.xml";
    case TTipoDocumento::Inutilizacao:
      break;
  }
  return u"-inu.xml";
}

}  // namespace ordivax
