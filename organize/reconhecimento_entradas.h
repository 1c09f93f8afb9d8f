// How each listed entry is recognised, once, in listing order: by the texts of its path, or, when
// the run asks for it and the name rule passed a ".xml" file over, by its XML content, read ahead
// on worker threads; in that mode a ".xml" whose name the rule recognises but whose name does not
// begin with a valid key ("NFe<chave>-procNFe.xml") is read for its content too before it is
// refused. The kind, the key read from the content and the reason of a refusal go into
// the entry's decision; a file that cannot be read fails with the system's reason. When the run
// files for a company, another issuer's note is read for its recipient too, whatever recognised
// it, and with signatures to check, every recognised document's are checked on the readers.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "organize/conteudo_paralelo.h"
#include "organize/falhas.h"
#include "organize/fontes_entradas.h"
#include "organize/registro_organizacao.h"
#include "validation/relogio.h"

namespace ordivax {

class TReconhecimentoEntradas {
 public:
  // The record, the digest, the sources and empresa outlive this object. With bConteudo or a
  // company every name is recognised at once; the ".xml" files it passed over go to the readers
  // with bConteudo, and the notes of other issuers it recognised with a company. Entries settled
  // when listed are left as they are. bCopiar: what is recognised will be copied (not a
  // preview), so the bytes read are kept for the copies.
  // relogio: the clock the keys of names are validated by.
  TReconhecimentoEntradas(TRegistroOrganizacao& registro, TFalhas& falhas, TFontesEntradas& fontes,
                          bool bConteudo, unsigned nSimultaneas, bool bCopiar,
                          const TRelacaoEmpresa* empresa = nullptr,
                          TVerificadorAssinaturas* assinaturas = nullptr,
                          const TRelogio& relogio = AnoAtualLocal);

  // Settles how entry I is recognised. Called once per entry, in listing order.
  void Reconhecer(std::size_t I);
  // The bytes of entry I, read to recognise it and kept for its copy; null when there are none.
  // Only the entry recognised last has them.
  std::unique_ptr<TConteudoGuardado> TomarGuardado(std::size_t I);
  // Who received entry I, another issuer's note, when the run files for a company; only the
  // entry recognised last has it.
  std::optional<notas::TDestinatarioLido> TomarDestinatario(std::size_t I);
  // The verdict of entry I's signatures, when the run checks them; only the entry recognised last
  // has it.
  std::optional<TVereditoAssinatura> TomarAssinatura(std::size_t I);

 private:
  TRegistroOrganizacao& fRegistro;
  TFalhas& fFalhas;
  bool fbNomesDeUmaVez = false;  // every name was recognised when the run began
  // Its workers read the record's listing and stop when it is destroyed, before the record.
  std::unique_ptr<TConteudoParalelo> fConteudo;
  std::size_t fkConteudo = 0;  // the next of its files the run takes
  std::unique_ptr<TConteudoGuardado> fGuardado;
  std::size_t fiGuardado = 0;                             // the entry fGuardado belongs to
  std::optional<notas::TDestinatarioLido> fDestinatario;  // of entry fiGuardado
  std::optional<TVereditoAssinatura> fAssinatura;         // of entry fiGuardado
  // Entries the name rule recognised with no valid key in the name, read for their content:
  // their kind by the name, which is theirs again should the content not be recognised.
  std::unordered_map<std::size_t, std::pair<TTipoDocumento, bool>> fNomesSemChave;
};

}  // namespace ordivax
