#include "validation/documento_fiscal.h"

namespace ordivax {

std::u16string_view Terminacao(TTipoDocumento tipo) {
  switch (tipo) {
    case TTipoDocumento::Nota:
      return u"-nfe.xml";
    case TTipoDocumento::Cancelamento:
      return u"-eve-canc.xml";
    case TTipoDocumento::Evento:
      break;
  }
  return u"-eve-cce.xml";
}

}  // namespace ordivax
