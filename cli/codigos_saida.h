// The exit codes of ordivax-cli, in one place: every outcome of a command maps to one of these,
// they become numbers only in Numero(), and the help text lists them from here.
#pragma once

#include <string>

#include "organize/resultado_organizacao.h"

namespace ordivax::cli {

enum class TCodigoSaida : int {
  Sucesso = 0,
  // A folder not given or not a folder, or a report that cannot be written; for "chave", a key
  // that is not valid.
  Recusado = 1,
  // The issuer's key or the company's CNPJ or CPF was refused, or no file was recognised.
  SemEmitente = 2,
  // Files failed (they are listed at the end).
  ComFalhas = 3,
  // Stopped by Ctrl+C or a termination signal (128 + SIGINT, as shells report it).
  Interrompido = 130,
  // A command line that could not be understood (EX_USAGE of sysexits).
  Uso = 64,
  // An error nobody expected, such as exhausted memory (EX_SOFTWARE of sysexits).
  ErroInterno = 70,
};

constexpr int Numero(TCodigoSaida codigo) {
  return static_cast<int>(codigo);
}

// The code of a run's end.
TCodigoSaida CodigoDeSaida(TFimOrganizacao fim);

// "Sai com 0 em caso de sucesso, 1 quando ..., 3 quando ...": the codes of "organizar".
std::string AjudaCodigosOrganizar();

}  // namespace ordivax::cli
