// Where the bytes of a listed entry come from, and what is done with them: the file at its path,
// or a member of a .zip read in place. Reading an entry whole (to recognise it), comparing it
// with a target, copying it and giving a target its time, and comparing two entries all go
// through here, so that a member is inflated straight into its target and never exists
// anywhere else on disk. Files keep the disk's own calls (a copy in the kernel, where it can).
//
// Every operation may run on any thread; failures are the system's reason or the archive's
// (zip/textos.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "disco/sistema_arquivos.h"
#include "organize/arquivos_zip.h"
#include "organize/conteudo_guardado.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

class TFontesEntradas {
 public:
  // All three outlive this object; zip may be null when no archive was opened.
  TFontesEntradas(TSistemaArquivos& sistema, const TRegistroOrganizacao& registro,
                  TArquivosZip* zip)
      : fSistema(sistema), fRegistro(registro), fZip(zip) {}

  // Entry i whole, when it is at most nMaximo bytes; bGrandeDemais (nothing read) otherwise.
  // With atributos, also what a copy of those bytes needs, where the disk gives it (a file, not
  // a member): see TSistemaArquivos::LerParaCopiar.
  TStatus Ler(std::size_t i, std::size_t nMaximo, std::string& sConteudo, bool& bGrandeDemais,
              std::optional<TAtributosArquivo>* atributos = nullptr);
  // What the target holds compared with entry i (see TSistemaArquivos::CompararComDestino).
  TStatus CompararComDestino(std::size_t i, const TCaminho& sDestino, TComparacao& comparacao);
  // Entry i over sDestino, complete or not at all, with the entry's modification time. guardado:
  // its bytes as read by Ler with atributos, written instead of reading the entry again. With
  // fatos, a file's copy also says what the system says of both (see CopiarArquivoComFatos); a
  // member's says nothing.
  TStatus Copiar(std::size_t i, const TCaminho& sDestino,
                 const TConteudoGuardado* guardado = nullptr, TFatosCopia* fatos = nullptr);
  // Gives sDestino entry i's modification time.
  TStatus CopiarData(std::size_t i, const TCaminho& sDestino);
  // Whether entries a and b hold the same bytes.
  TStatus Comparar(std::size_t a, std::size_t b, bool& bIguais);
  // The path of entry i when it is a file; none for a member of a .zip.
  std::optional<TTrechoCaminho> Arquivo(std::size_t i) const {
    return fRegistro.Membro(i) == nullptr ? std::optional<TTrechoCaminho>(fRegistro.arquivos[i])
                                          : std::nullopt;
  }
  TSistemaArquivos& Sistema() { return fSistema; }

 private:
  class TFluxo;
  // A reading of entry i from its first byte; null with the reason in status.
  std::unique_ptr<TFluxo> AbrirFluxo(std::size_t i, TStatus& status);

  TSistemaArquivos& fSistema;
  const TRegistroOrganizacao& fRegistro;
  TArquivosZip* fZip;
};

}  // namespace ordivax
