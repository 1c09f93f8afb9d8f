// What the writers of the notes workbook share, and each writer's constructor.
#pragma once

#include <memory>
#include <string>

#include "notas/planilha_notas.h"

namespace ordivax::notas {

// Whether a value of a DataHora column is a date ("AAAA-MM-DD", with "Thh:mm:ss" or not), as
// the rows write one; anything else is shown as text.
bool EhDataHora(const std::string& s);

// The format a Valor cell takes by what it holds: DataHora, Dinheiro or Texto.
TFormato FormatoDoValor(const std::string& s);

std::unique_ptr<TPlanilhaNotas> CriarPlanilhaCsv(const TCaminho& sArquivo,
                                                 TSistemaArquivos& sistema, TStatus& status);
std::unique_ptr<TPlanilhaNotas> CriarPlanilhaXlsx(const TCaminho& sArquivo,
                                                  TSistemaArquivos& sistema, TStatus& status);
std::unique_ptr<TPlanilhaAbas> CriarPlanilhaAbasCsv(const TCaminho& sArquivo,
                                                    const std::vector<TDadosAba>& abas,
                                                    TSistemaArquivos& sistema, TStatus& status);
std::unique_ptr<TPlanilhaAbas> CriarPlanilhaAbasXlsx(const TCaminho& sArquivo,
                                                     const std::vector<TDadosAba>& abas,
                                                     TSistemaArquivos& sistema, TStatus& status);

}  // namespace ordivax::notas
