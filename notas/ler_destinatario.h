// Who received a note, read from its XML (nfeProc, or an NFe alone): the CNPJ, CPF or foreign
// identifier under infNFe/dest, or that there is no dest. Only the head of the note is read: the
// reading stops at dest's end, or at the first item when there is no dest (the schema puts dest
// before the items). The document is prepared and read as for the notes' data (preparar_xml.h),
// so a note in ISO-8859-1 is read, and what cannot be read is said, never guessed. Nothing here
// throws except on exhausted memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "notas/dados_nota.h"

namespace ordivax::notas {

struct TParteLida {
  TTipoDestinatario tipo = TTipoDestinatario::Nenhum;
  std::string sNumero;
};

struct TDestinatarioLido {
  TTipoDestinatario tipo = TTipoDestinatario::Nenhum;
  std::string sNumero;  // as written, blanks around it dropped; may be empty for a foreigner
  // Why the recipient could not be read (then tipo is Nenhum); empty when it was.
  std::string sMotivo;
  // A CT-e's: the party above is its tomador (who pays for the service), and these are the
  // others for whom it is a document received too (the sender and the recipient).
  bool bTomador = false;
  std::vector<TParteLida> outros;
};

TDestinatarioLido LerDestinatario(std::string_view sXml);

// Who a CT-e or CT-e OS concerns, read from its XML (cteProc, cteOSProc, CTe, CTeOS): the
// tomador as ide/toma3/toma (0 the sender, 1 the dispatcher, 2 the receiver, 3 the recipient;
// toma03 in older layouts) or ide/toma4 names it, with its own CNPJ or CPF under toma4 (a CT-e
// OS's under infCte/toma), and the sender (rem) and the recipient (dest) as the others.
TDestinatarioLido LerTomadorCte(std::string_view sXml);

// Whom a national NFS-e was for: its DPS's toma (NFSe/infNFSe/DPS/infDPS/toma, its CNPJ or CPF),
// as a tomador; a note with no toma names none.
TDestinatarioLido LerTomadorNfse(std::string_view sXml);

}  // namespace ordivax::notas
