// The company a client's folder belongs to, as the user names it: a CNPJ (the alphanumeric form
// too) or the CPF of a person who issues notes. Punctuation and spaces around it are accepted
// ("12.345.678/0001-95"); the check digits are checked by the CNPJ and CPF rules. A text that is
// neither is refused with one message in Portuguese; nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ordivax {

struct TEmpresa {
  std::string sNumero;  // as the XML writes it: 14 characters for a CNPJ, 11 digits for a CPF
  bool bCpf = false;

  // As a key carries its issuer, and so the name of the company's folder: the CNPJ, or "000"
  // and the CPF.
  std::string ComoNaChave() const { return bCpf ? "000" + sNumero : sNumero; }
  // "12.345.678/0001-95" or "123.456.789-09".
  std::string Formatada() const;

  bool operator==(const TEmpresa&) const = default;
};

// The company named by sTexto (UTF-8); none, with sErro (mensagens::kEmpresaInvalida), when it
// is not a valid CNPJ or CPF.
std::optional<TEmpresa> LerEmpresa(std::string_view sTexto, std::string& sErro);

}  // namespace ordivax
