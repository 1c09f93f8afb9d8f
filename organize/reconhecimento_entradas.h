// How each listed entry is recognised, once, in listing order: by the texts of its path, or, when
// the run asks for it and the name rule passed a ".xml" file over, by its XML content, read ahead
// on worker threads. The kind, the key read from the content and the reason of a refusal go into
// the entry's decision; a file that cannot be read fails with the system's reason.
#pragma once

#include <cstddef>
#include <memory>

#include "organize/conteudo_paralelo.h"
#include "organize/falhas.h"
#include "organize/fontes_entradas.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

class TReconhecimentoEntradas {
 public:
  // The record, the digest and the sources outlive this object. With bConteudo every name is
  // recognised at once and the ".xml" files it passed over go to the readers. Entries settled
  // when listed are left as they are. bCopiar: what is recognised will be copied (not a
  // preview), so the bytes read are kept for the copies.
  TReconhecimentoEntradas(TRegistroOrganizacao& registro, TFalhas& falhas, TFontesEntradas& fontes,
                          bool bConteudo, unsigned nSimultaneas, bool bCopiar);

  // Settles how entry I is recognised. Called once per entry, in listing order.
  void Reconhecer(std::size_t I);
  // The bytes of entry I, read to recognise it and kept for its copy; null when there are none.
  // Only the entry recognised last has them.
  std::unique_ptr<TConteudoGuardado> TomarGuardado(std::size_t I);

 private:
  TRegistroOrganizacao& fRegistro;
  TFalhas& fFalhas;
  // Its workers read the record's listing and stop when it is destroyed, before the record.
  std::unique_ptr<TConteudoParalelo> fConteudo;
  std::size_t fkConteudo = 0;  // the next of its files the run takes
  std::unique_ptr<TConteudoGuardado> fGuardado;
  std::size_t fiGuardado = 0;  // the entry fGuardado belongs to
};

}  // namespace ordivax
