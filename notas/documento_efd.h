// A note's data (notas/ler_documento.h), or a CT-e's, as the check against the books takes them
// (conferencia/conferencia_efd.h): its dates, parties, situation, totals in cents and its items'
// CFOPs, as the XML stated them. A total that is no number of two decimals at most is left out
// (the note's observation says why it could not be read). Pure; nothing here throws except on
// exhausted memory.
#pragma once

#include <string>

#include "conferencia/conferencia_efd.h"
#include "notas/dados_nota.h"
#include "notas/eventos_notas.h"
#include "notas/outras_especies.h"

namespace ordivax::notas {

TDocumentoXmlEfd DocumentoParaEfd(const TDocumentoLido& lido, const TEventosDaNota* eventos,
                                  std::string sArquivo);

// A CT-e's or CT-e OS's (cteProc/CTe, cteOSProc/CTeOS, or the document alone) as the books'
// check takes it: who it is for is its tomador only (whoever pays the freight books it); its
// values are vTPrest and the ICMS group's vICMS, its CFOP ide's. sChave is the run's key, taken
// when the XML names none.
TDocumentoXmlEfd DocumentoCteParaEfd(std::string_view sXml, const TEventosOutra* eventos,
                                     std::string sArquivo, const std::string& sChave);

// "1234.5" and "1234.50" as 123450 cents; none for what is no such number.
std::optional<std::int64_t> Centavos(std::string_view s);

}  // namespace ordivax::notas
