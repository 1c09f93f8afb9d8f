// The reading of an XML document by libxml2, behind the same interface as the program's own
// reader: what the tests compare that reader with, event by event.
#pragma once

#include <optional>
#include <string_view>

#include "conteudo/leitor_xml.h"

namespace ordivax::xml::libxml2 {

std::optional<TErroXml> LerXml(std::string_view sDocumento, TReceptorXml& receptor);

}  // namespace ordivax::xml::libxml2
