// A note's or an event's XML made ready for the XML reader, the same way for every reader of the
// notes' data: within recognition's size bound, without its byte order mark, ISO-8859-1 (as some
// issuers' systems still write it) turned into UTF-8, and held to recognition's byte checks, so
// that the verdict does not depend on the platform's parser. Nothing here throws except on
// exhausted memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conteudo/leitor_xml.h"

namespace ordivax::notas {

struct TXmlPreparado {
  std::string_view sXml;  // what the reader reads: the caller's text or sConvertido
  std::string sConvertido;
  // Why the document cannot be read at all (too large, another encoding, another kind); the
  // reader is not to be called.
  std::optional<std::string> sRecusa;
  // Where the bytes stop being well-formed XML; the reader is not to be called.
  std::optional<xml::TPosicaoXml> falha;
};

// sXml must outlive the result, which may view it. The result must not be copied or moved once
// it views its own conversion.
void PrepararXml(std::string_view sXml, TXmlPreparado& preparado);

}  // namespace ordivax::notas
