// Who received a note, read from its XML (nfeProc, or an NFe alone): the CNPJ, CPF or foreign
// identifier under infNFe/dest, or that there is no dest. Only the head of the note is read: the
// reading stops at dest's end, or at the first item when there is no dest (the schema puts dest
// before the items). The document is prepared and read as for the notes' data (preparar_xml.h),
// so a note in ISO-8859-1 is read, and what cannot be read is said, never guessed. Nothing here
// throws except on exhausted memory.
#pragma once

#include <string>
#include <string_view>

#include "notas/dados_nota.h"

namespace ordivax::notas {

struct TDestinatarioLido {
  TTipoDestinatario tipo = TTipoDestinatario::Nenhum;
  std::string sNumero;  // as written, blanks around it dropped; may be empty for a foreigner
  // Why the recipient could not be read (then tipo is Nenhum); empty when it was.
  std::string sMotivo;
};

TDestinatarioLido LerDestinatario(std::string_view sXml);

}  // namespace ordivax::notas
