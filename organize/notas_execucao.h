// The notes workbook of a finished run or preview (notas/): every note the run recognised, by
// name or by content, loose or in a .zip, is read again, from the copy the run wrote or found
// equal, otherwise (a preview, a failed copy, a refused key) from its source; one row per note
// with its items. The events the run recognised are read first, for what they say of the notes
// (a cancellation may come after its note in the listing); only they are kept until the end.
//
// Documents are read on worker threads ahead of the writing, which keeps listing order;
// the gauge shows the progress and the window handles its messages as it goes. A note that
// cannot be read keeps its row, with the reason in its observation. The result is the writing's.
#pragma once

#include <atomic>
#include <vector>

#include "conferencia/conferencia_efd.h"
#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"
#include "organize/janela_organizacao.h"
#include "organize/resultado_organizacao.h"

namespace ordivax {

struct TOpcoesNotas {
  // The disk the run used, where its copies and sources are read and the workbook is written.
  TSistemaArquivos* sistema = nullptr;
  // Threads reading at once (0: by the number of processors; 1: on the caller's thread only).
  unsigned nSimultaneas = 0;
  // Set from anywhere to stop the reading: the workbook is then not written (an earlier one of
  // that name stays as it was). Null: never asked.
  const std::atomic<bool>* parar = nullptr;
};

TStatus GravarNotas(const TResultadoOrganizacao& resultado, const TCaminho& sArquivo,
                    TJanelaOrganizacao& janela, const TOpcoesNotas& opcoes);

// The run's NF-e, NFC-e, CT-e and CT-e OS, one per key as the workbook has them, read as the
// workbook reads them (in parallel, the gauge moving), as the check against the books takes them.
std::vector<TDocumentoXmlEfd> LerDocumentosParaEfd(const TResultadoOrganizacao& resultado,
                                                   TJanelaOrganizacao& janela,
                                                   const TOpcoesNotas& opcoes);

// The files a workbook of that name is written to: itself, and in the CSV form its items' too.
std::vector<TCaminho> ArquivosDaPlanilhaDeNotas(const TCaminho& sArquivo);

// Whether a workbook can be written at sArquivo (and beside it, its items' CSV), tried before a
// run: as for the report.
TStatus TestarNotas(const TCaminho& sArquivo, TSistemaArquivos& sistema);

}  // namespace ordivax
