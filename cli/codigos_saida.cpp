/*
 * Maps the end of an organizing run to its exit code through a switch, and builds the help
 * sentence on those codes from a separate table, so a new outcome has to be added to both.
 */
#include "cli/codigos_saida.h"

#include <string_view>

#include "cli/textos.h"
#include "validation/util_texto.h"

namespace ordivax::cli {

namespace {

struct TDescricaoCodigo {
  TCodigoSaida codigo;
  std::string_view sQuando;
};

// The help lists the codes in this order.
constexpr TDescricaoCodigo kCodigosOrganizar[] = {
    {TCodigoSaida::Sucesso, textos::kSaidaSucesso},
    {TCodigoSaida::Recusado, textos::kSaidaRecusado},
    {TCodigoSaida::SemEmitente, textos::kSaidaSemEmitente},
    {TCodigoSaida::ComFalhas, textos::kSaidaComFalhas},
    {TCodigoSaida::Interrompido, textos::kSaidaInterrompido},
};

}  // namespace

TCodigoSaida CodigoDeSaida(TFimOrganizacao fim) {
  switch (fim) {
    case TFimOrganizacao::Sucesso:
      return TCodigoSaida::Sucesso;
    case TFimOrganizacao::EntradaInvalida:
      return TCodigoSaida::Recusado;
    case TFimOrganizacao::EmitenteInvalido:
      return TCodigoSaida::SemEmitente;
    case TFimOrganizacao::Interrompida:
      return TCodigoSaida::Interrompido;
    case TFimOrganizacao::ComFalhas:
      break;
  }
  // ComFalhas breaks out to here, so a value outside the enumeration also ends as 3, never as
  // success.
  return TCodigoSaida::ComFalhas;
}

std::string AjudaCodigosOrganizar() {
  std::string s;
  for (const TDescricaoCodigo& d : kCodigosOrganizar) {
    s += s.empty() ? "" : ", ";
    s += Formatar(textos::kSaidaCodigo, {std::to_string(Numero(d.codigo)), d.sQuando});
  }
  return Formatar(textos::kSaiCom, {s});
}

}  // namespace ordivax::cli
