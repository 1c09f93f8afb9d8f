// The summary of a run for people, one line of counts by situation.
#pragma once

#include <string>

#include "organize/resultado_organizacao.h"

namespace ordivax {

// E.g. "15 listados: 5 copiados, 0 iguais ao existente, 10 não reconhecidos, 0 com chave
// inválida, 0 falhas"; empty when nothing was listed.
std::string LinhaResumo(const TResultadoOrganizacao& resultado);

}  // namespace ordivax
