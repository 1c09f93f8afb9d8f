/*
 * Maps a document kind to its file ending; Inutilizacao leaves the switch and takes the final
 * return.
 */
#include "validation/documento_fiscal.h"

namespace ordivax {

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
