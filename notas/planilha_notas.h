// The notes workbook as files: an Excel workbook (.xlsx) with the sheets "Notas" and "Itens" (and
// "CTe", "MDFe", "NFSe" for the kinds that have rows), or, for a name ending in ".csv", the notes
// in that file, the items in "<name>-itens.csv" and the other kinds in "<name>-cte.csv"... (CSV
// as the report writes it; a kind's file only when it has rows). Rows are written as they come, so
// memory does not grow with them; the files are written under temporary names beside their own and
// given those names only when complete: on any failure nothing is left and an earlier workbook of
// that name is as it was. Failures are values with the system's or the library's reason.
#pragma once

#include <memory>
#include <vector>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"
#include "notas/linhas_notas.h"
#include "notas/outras_especies.h"

namespace ordivax::notas {

// A note's rows made ready for the writer away from the writing thread: as text for the CSV
// form, as the rows' cells for the workbook.
struct TLinhasProntas {
  std::string sNotas;
  std::string sItens;
  std::vector<TLinha> notas;
  std::vector<TLinha> itens;
};

class TPlanilhaNotas {
 public:
  virtual ~TPlanilhaNotas() = default;
  // Rows in kColunasNotas' and kColunasItens' orders.
  virtual void AcrescentarNota(const TLinha& linha) = 0;
  virtual void AcrescentarItem(const TLinha& linha) = 0;
  // A row of another kind's sheet, in its columns (outras_especies.h); the sheet is made at its
  // first row.
  virtual void AcrescentarOutra(TAbaEspecie aba, const TLinha& linha) = 0;
  // Makes a note's rows ready, on any thread and on several at once (nothing of the writer
  // changes); Acrescentar then adds them, in order, on the writing thread. Formatting is then
  // done by the readers, and the writing thread only writes.
  virtual void Preparar(TLinha&& nota, std::vector<TLinha>&& itens, TLinhasProntas& prontas) const {
    prontas.notas.push_back(std::move(nota));
    for (TLinha& item : itens) {
      prontas.itens.push_back(std::move(item));
    }
  }
  virtual void Acrescentar(const TLinhasProntas& prontas) {
    for (const TLinha& nota : prontas.notas) {
      AcrescentarNota(nota);
    }
    for (const TLinha& item : prontas.itens) {
      AcrescentarItem(item);
    }
  }
  // Finishes the files and gives them their names. Without this, the destructor removes them.
  virtual TStatus Concluir() = 0;
};

// A workbook of sheets of given columns (the books' check's, say), written as the notes' is: an
// Excel workbook with every sheet, its headers at least, or for a ".csv" name the first sheet in
// that file and each other in "<name><its sSufixoCsv>.csv". The same contract of temporary
// files: nothing is left on failure, an earlier file of the name is as it was.
class TPlanilhaAbas {
 public:
  virtual ~TPlanilhaAbas() = default;
  // A row of sheet iAba (in the order given), in its columns.
  virtual void Acrescentar(std::size_t iAba, const TLinha& linha) = 0;
  virtual TStatus Concluir() = 0;
};

std::unique_ptr<TPlanilhaAbas> CriarPlanilhaAbas(const TCaminho& sArquivo,
                                                 const std::vector<TDadosAba>& abas,
                                                 TSistemaArquivos& sistema, TStatus& status);
// The files such a workbook of that name is written to.
std::vector<TCaminho> ArquivosDaPlanilhaAbas(const TCaminho& sArquivo,
                                             const std::vector<TDadosAba>& abas);

// Whether sArquivo names the CSV form (".csv" in any case); anything else is a workbook.
bool EhCsv(const TCaminho& sArquivo);

// The files a workbook of that name may be written to: itself, and for CSV also its items' file
// and the other kinds' files.
std::vector<TCaminho> ArquivosDaPlanilha(const TCaminho& sArquivo);

// The writer for sArquivo; null with the reason in status when it cannot be started.
std::unique_ptr<TPlanilhaNotas> CriarPlanilhaNotas(const TCaminho& sArquivo,
                                                   TSistemaArquivos& sistema, TStatus& status);

}  // namespace ordivax::notas
