/*
 * Splits a 50-character key into its fields and finds the first reason to refuse it.
 * RecusaChaveNfse takes the fields from CamposChaveNfse, then weighs the first 49 characters in
 * one pass that also rejects a character out of place. The field checks and the final check digit
 * comparison rely on that pass having succeeded, so its place ahead of them matters.
 */
#include "validation/chave_nfse.h"

#include <algorithm>
#include <array>

#include "validation/chave_acesso.h"
#include "validation/mensagens.h"

namespace ordivax {

namespace {

// IBGE codes of the states: a municipality's code begins with its state's.
constexpr std::array<int, 27> kCodigosUF = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                                            28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};

constexpr std::size_t kInicioPrestador = 9;

bool Digitos(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The check digit's weight of a character: a digit's value; in the CNPJ's first twelve
// characters a capital letter's code minus 48.
std::optional<int> Valor(std::size_t i, char c, bool bCnpj) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (bCnpj && i >= kInicioPrestador && i < kInicioPrestador + 12 && c >= 'A' && c <= 'Z') {
    return c - 48;
  }
  return std::nullopt;
}

}  // namespace

// The views in the result point into s, so the caller's text must outlive them.
std::optional<TCamposChaveNfse> CamposChaveNfse(std::string_view s) {
  if (s.size() != kTamanhoChaveNfse) {
    return std::nullopt;
  }
  TCamposChaveNfse c;
  c.sMunicipio = s.substr(0, 7);
  c.cAmbiente = s[7];
  c.cInscricao = s[8];
  c.sPrestador = s.substr(kInicioPrestador, 14);
  c.sNumero = s.substr(23, 13);
  c.sAno = s.substr(36, 2);
  c.sMes = s.substr(38, 2);
  c.sCodigo = s.substr(40, 9);
  c.cDv = s[49];
  return c;
}

std::optional<std::string> RecusaChaveNfse(std::string_view sChave) {
  namespace m = mensagens;
  const std::optional<TCamposChaveNfse> c = CamposChaveNfse(sChave);
  if (!c) {
    return std::string(m::kChaveNfseTamanho);
  }
  const bool bCnpj = c->cInscricao == '2';
  int iSoma = 0;
  for (std::size_t i = 0; i + 1 < kTamanhoChaveNfse; ++i) {
    const std::optional<int> v = Valor(i, sChave[i], bCnpj);
    if (!v) {
      return std::string(m::kChaveNfseCaracteres);
    }
    // Weights run 2 to 9 from the right and then start again: index 48 gets 2, index 41 gets 9,
    // index 40 gets 2.
    iSoma += *v * static_cast<int>(2 + (kTamanhoChaveNfse - 2 - i) % 8);
  }
  if (!Digitos(c->sMunicipio) ||
      std::find(kCodigosUF.begin(), kCodigosUF.end(),
                (c->sMunicipio[0] - '0') * 10 + (c->sMunicipio[1] - '0')) == kCodigosUF.end()) {
    return std::string(m::kMunicipioInvalido);
  }
  if (c->cAmbiente != '1' && c->cAmbiente != '2') {
    return std::string(m::kAmbienteGeradorInvalido);
  }
  if (c->cInscricao == '1') {
    // A CPF fills 11 of the 14 places, so the "000" is tested apart and dropped before the digits
    // are checked.
    if (c->sPrestador.substr(0, 3) != "000" || !CpfNaForma(c->sPrestador.substr(3)) ||
        !ValidaCPF(std::u16string(c->sPrestador.begin() + 3, c->sPrestador.end()))) {
      return std::string(m::kPrestadorInvalido);
    }
  } else if (c->cInscricao == '2') {
    if (!CnpjNaForma(c->sPrestador) ||
        !ValidaCNPJ(std::u16string(c->sPrestador.begin(), c->sPrestador.end()))) {
      return std::string(m::kPrestadorInvalido);
    }
  } else {
    return std::string(m::kInscricaoInvalida);
  }
  // Subtracting '0' gives a digit's value only because the loop has already limited these
  // characters to digits.
  const int iMes = (c->sMes[0] - '0') * 10 + (c->sMes[1] - '0');
  if (iMes < 1 || iMes > 12) {
    return std::string(m::kMesInvalidoNfse);
  }
  // A remainder of 3 gives 8; 0 and 1 would give 11 and 10, which are not one digit, so both give
  // 0.
  const int iResto = iSoma % 11;
  const char cDv = static_cast<char>('0' + (iResto < 2 ? 0 : 11 - iResto));
  if (c->cDv != cDv) {
    return std::string(m::kChaveNfseInvalida);
  }
  return std::nullopt;
}

}  // namespace ordivax
