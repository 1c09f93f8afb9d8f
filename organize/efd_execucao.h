// The check of the books after a run: the EFD ICMS/IPI files named (efd_arquivos.h) against the
// run's NF-e and NFC-e (read as the notes' workbook reads them), written as a workbook of two
// sheets, "Conferência EFD" (one row per difference) and "Resumo EFD" (per file: the company,
// the period, what it books and the run holds, the count of each difference), or as CSV (the
// summary in "<name>-resumo.csv"). Differences are findings, not failures; what could not be
// read of a file is said (its line), and the others are checked. The result is the writing's.
#pragma once

#include <string>
#include <vector>

#include "disco/caminho.h"
#include "organize/janela_organizacao.h"
#include "organize/notas_execucao.h"
#include "organize/resultado_organizacao.h"

namespace ordivax {

struct TResultadoEfd {
  TStatus status;
  std::size_t nDivergencias = 0;
  // What could not be read, one line each: "ARQUIVO: motivo", "ARQUIVO, linha N: motivo".
  std::vector<std::string> avisos;
  std::size_t nIlegiveis = 0;  // files that could not be read at all (not an EFD, no such file)
};

TResultadoEfd GravarConferenciaEfd(const TResultadoOrganizacao& resultado,
                                   const std::vector<TCaminho>& efds, const TCaminho& sSaida,
                                   TJanelaOrganizacao& janela, const TOpcoesNotas& opcoes);

// The files the check of that name is written to.
std::vector<TCaminho> ArquivosDaConferenciaEfd(const TCaminho& sSaida);

// "N divergências com a EFD".
std::string LinhaConferenciaEfd(std::size_t nDivergencias);

}  // namespace ordivax
