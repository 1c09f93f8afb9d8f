/*
 * Turns typed text into a TEmpresa and back into its punctuated form. LerEmpresa first reduces the
 * text with Limpo, then lets the length choose between the CNPJ and CPF checks, and fills sErro
 * only when neither accepts it.
 */
#include "validation/empresa.h"

#include <algorithm>

#include "validation/chave_acesso.h"
#include "validation/conversao.h"
#include "validation/mensagens.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::size_t kTamanhoCnpj = 14;
constexpr std::size_t kTamanhoCpf = 11;

bool Digito(char c) {
  return c >= '0' && c <= '9';
}

// The characters of the number, upper-cased, without the punctuation people write it with. None
// when anything else is there.
std::optional<std::string> Limpo(std::string_view sTexto) {
  std::string s;
  for (const char c : sTexto) {
    if (c == '.' || c == '/' || c == '-' || c == ' ' || c == '\t') {
      continue;
    }
    if (c >= 'a' && c <= 'z') {
      s.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (Digito(c) || (c >= 'A' && c <= 'Z')) {
      s.push_back(c);
    } else {
      return std::nullopt;
    }
  }
  return s;
}

}  // namespace

// Cuts at fixed positions, so sNumero must have the full length that LerEmpresa stores for its
// kind.
std::string TEmpresa::Formatada() const {
  const std::string_view s = sNumero;
  if (bCpf) {
    return std::string(s.substr(0, 3)) + "." + std::string(s.substr(3, 3)) + "." +
           std::string(s.substr(6, 3)) + "-" + std::string(s.substr(9));
  }
  return std::string(s.substr(0, 2)) + "." + std::string(s.substr(2, 3)) + "." +
         std::string(s.substr(5, 3)) + "/" + std::string(s.substr(8, 4)) + "-" +
         std::string(s.substr(12));
}

std::optional<TEmpresa> LerEmpresa(std::string_view sTexto, std::string& sErro) {
  const std::optional<std::string> sLimpo = Limpo(sTexto);
  // Empty text passes Limpo as an empty string and is refused below by its length.
  if (sLimpo) {
    const std::u16string s16 = Utf8ParaUtf16(*sLimpo);
    const bool bSoDigitos = std::all_of(sLimpo->begin(), sLimpo->end(), Digito);
    if (sLimpo->size() == kTamanhoCnpj && ValidaCNPJ(s16)) {
      return TEmpresa{*sLimpo, false};
    }
    // Limpo lets letters through for the alphanumeric CNPJ, so a CPF needs its own digits-only
    // test.
    if (sLimpo->size() == kTamanhoCpf && bSoDigitos && ValidaCPF(s16)) {
      return TEmpresa{*sLimpo, true};
    }
  }
  // Quotes the text as typed, not the reduced form.
  sErro = Formatar(mensagens::kEmpresaInvalida, {std::string(sTexto)});
  return std::nullopt;
}

}  // namespace ordivax
