// How a run ended and what it counted, with its record.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "conferencia/conferencia.h"
#include "organize/arquivos_zip.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

enum class TFimOrganizacao {
  Sucesso,           // every file with a valid key was copied
  EntradaInvalida,   // a folder text was empty or not an existing folder
  EmitenteInvalido,  // the first recognised file's key failed, or nothing was recognised
  ComFalhas,         // the run went to its end, but folders or copies failed
  // Asked to stop (Ctrl+C): what was decided stands, the rest is "interrompido".
  Interrompida,
};

struct TResultadoOrganizacao {
  TFimOrganizacao fim = TFimOrganizacao::Sucesso;
  std::size_t nListados = 0;
  std::size_t nCopiados = 0;
  std::size_t nFalhas = 0;  // files, and the issuer's folders, that failed
  // The run stopped before copying because nothing listed was a fiscal document.
  bool bNadaReconhecido = false;
  std::array<std::size_t, kNumSituacoes> nPorSituacao{};  // listed files by situation
  std::shared_ptr<const TRegistroOrganizacao> registro;
  // The check of the numbering, when asked and the run went to its end.
  std::shared_ptr<const TConferenciaFeita> conferencia;
  // The archives the run opened, so that their members can be read again after it (the notes
  // workbook of a preview reads its sources); null when none were.
  std::shared_ptr<TArquivosZip> zip;
  // What the summary says of the destination's index, when it was not used whole or not
  // written; empty otherwise.
  std::string sIndice;

  std::size_t Contar(TSituacao s) const { return nPorSituacao[static_cast<std::size_t>(s)]; }
};

}  // namespace ordivax
