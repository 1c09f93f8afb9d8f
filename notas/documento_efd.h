// A note's data (notas/ler_documento.h) as the check against the books takes them
// (conferencia/conferencia_efd.h): its dates, parties, situation, totals in cents and its items'
// CFOPs, as the XML stated them. A total that is no number of two decimals at most is left out
// (the note's observation says why it could not be read). Pure; nothing here throws except on
// exhausted memory.
#pragma once

#include <string>

#include "conferencia/conferencia_efd.h"
#include "notas/dados_nota.h"
#include "notas/eventos_notas.h"

namespace ordivax::notas {

TDocumentoXmlEfd DocumentoParaEfd(const TDocumentoLido& lido, const TEventosDaNota* eventos,
                                  std::string sArquivo);

// "1234.5" and "1234.50" as 123450 cents; none for what is no such number.
std::optional<std::int64_t> Centavos(std::string_view s);

}  // namespace ordivax::notas
