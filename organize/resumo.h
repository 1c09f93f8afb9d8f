// The summary of a run for people, one line of counts by situation.
#pragma once

#include <string>

#include "organize/resultado_organizacao.h"

namespace ordivax {

struct TOpcoesOrganizacao;

// E.g. "15 listados: 5 copiados, 0 iguais ao existente, 10 não reconhecidos, 0 com chave
// inválida, 0 falhas"; empty when nothing was listed. A run that stopped before copying says
// why in a word: "3 listados: nenhum documento fiscal reconhecido".
std::string LinhaResumo(const TResultadoOrganizacao& resultado);

// The options in force, e.g. "Opções: empresa 12.345.678/0001-95, também pelo conteúdo"; empty
// when none is.
std::string LinhaOpcoes(const TOpcoesOrganizacao& opcoes);

}  // namespace ordivax
