/*
 * Makes a digest in one call by feeding the platform's digest object once and finishing it.
 */
#include "assinatura/cripto.h"

namespace ordivax::cripto {

std::string Resumo(TAlgoritmoResumo algoritmo, std::string_view sBytes) {
  const std::unique_ptr<TResumo> resumo = NovoResumo(algoritmo);
  resumo->Acrescentar(sBytes);
  return resumo->Concluir();
}

}  // namespace ordivax::cripto
