// The access key of the national NFS-e: 50 characters, in fields of fixed width
//   municipality (IBGE, 7) | ambGer (1: the municipality's own system, 2: the national one) |
//   tpInsc (1: CPF, 2: CNPJ) | the provider's CPF, left-padded with "000", or CNPJ (14) |
//   number (13) | year (2) and month (2) | code (9) | check digit (1)
// with the check digit by modulo 11 over the first 49 characters, weights 2 to 9 from the right
// (a remainder of 0 or 1 gives 0). The provider's CNPJ may be the alphanumeric one, its letters
// weighed as the CNPJ's rule weighs them (their code minus 48). Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "validation/chave_acesso.h"

namespace ordivax {

inline constexpr std::size_t kTamanhoChaveNfse = 50;
inline constexpr TCampoChave kCampoPrestadorNfse{9, 14};

// The national NFS-e's events that cancel a note: its cancellation, and its cancellation by
// substitution (another note takes its place).
inline constexpr std::uint32_t kEventoCancelamentoNfse = 101101;
inline constexpr std::uint32_t kEventoSubstituicaoNfse = 105102;

// Where the issuer (an NFS-e's provider) stands in a key of nTamanho characters.
constexpr TCampoChave CampoEmitenteDaChave(std::size_t nTamanho) {
  return nTamanho == kTamanhoChaveNfse ? kCampoPrestadorNfse : kCampoEmitente;
}

struct TCamposChaveNfse {
  std::string_view sMunicipio;
  char cAmbiente = 0;   // ambGer
  char cInscricao = 0;  // tpInsc
  // 14 characters: the CNPJ, or "000" and the CPF, as the NF-e's key carries a person too (and
  // as the provider's folder is named).
  std::string_view sPrestador;
  std::string_view sNumero;
  std::string_view sAno;  // two digits
  std::string_view sMes;
  std::string_view sCodigo;
  char cDv = 0;
};

// The fields of a key of the right length; none for any other length.
std::optional<TCamposChaveNfse> CamposChaveNfse(std::string_view sChave);

// Why sChave is no NFS-e key, in Portuguese; none when it is one.
std::optional<std::string> RecusaChaveNfse(std::string_view sChave);

}  // namespace ordivax
