/*
 * Decides whether an event's author matches the issuer in a key, and picks the file name ending
 * for a document. The three-argument Terminacao hands the NF-e, the NFC-e and every inutilização
 * to the one-argument form, and takes the other kinds by document type first, then by event code.
 */
#include "validation/documento_fiscal.h"

#include <string>

#include "validation/util_texto.h"

namespace ordivax {

bool AutorEhOEmitente(std::string_view sEmitenteDaChave, std::string_view sCnpjAutor,
                      std::string_view sCpfAutor) {
  constexpr std::size_t kRaizCnpj = 8;
  sCnpjAutor = SemBrancosEmVolta(sCnpjAutor);
  sCpfAutor = SemBrancosEmVolta(sCpfAutor);
  if (sEmitenteDaChave.size() != 14) {
    return false;
  }
  // A CPF, when given, settles the answer and the CNPJ is ignored; all 14 characters must match.
  if (!sCpfAutor.empty()) {
    return sEmitenteDaChave == "000" + std::string(sCpfAutor);
  }
  return sCnpjAutor.size() == 14 &&
         sCnpjAutor.substr(0, kRaizCnpj) == sEmitenteDaChave.substr(0, kRaizCnpj);
}

std::u16string_view Terminacao(TTipoDocumento tipo) {
  switch (tipo) {
    case TTipoDocumento::Nota:
      return u"-nfe.xml";
    case TTipoDocumento::Cancelamento:
      return u"-eve-canc.xml";
    case TTipoDocumento::Evento:
      return u"-eve-cce.xml";
    case TTipoDocumento::Inutilizacao:
      break;
  }
  return u"-inu.xml";
}

std::u16string Terminacao(TTipoDocumento tipo, TEspecie especie, std::uint32_t iEvento) {
  if (especie == TEspecie::NFe || especie == TEspecie::NFCe ||
      tipo == TTipoDocumento::Inutilizacao) {
    return std::u16string(Terminacao(tipo));
  }
  if (tipo == TTipoDocumento::Nota) {
    return std::u16string(DadosDaEspecie(especie).sTerminacao);
  }
  // The document type wins here: an NFS-e cancellation with code 101101 still gets
  // "-eve-canc.xml".
  if (tipo == TTipoDocumento::Cancelamento || iEvento == 110111) {
    return u"-eve-canc.xml";
  }
  if (iEvento == 110110) {
    return u"-eve-cce.xml";
  }
  if (especie == TEspecie::MDFe && iEvento == 110112) {
    return u"-eve-enc.xml";
  }
  if (especie == TEspecie::MDFe && iEvento == 110114) {
    return u"-eve-cond.xml";
  }
  // An NFS-e event 105102 passed as Evento gives "-eve-105102.xml".
  std::u16string s = u"-eve-";
  for (char c : std::to_string(iEvento)) {
    s.push_back(static_cast<char16_t>(c));
  }
  return s + u".xml";
}

}  // namespace ordivax
