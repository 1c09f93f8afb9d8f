// The NF-e / NFC-e access key: 44 characters in ten fixed fields (state, year, month, issuer
// CNPJ, model, series, number, type, access code, check digit). TValidaChaveNFe cuts a key into
// its fields and judges it, stopping at the first failed check with one Portuguese message.
//
// An invalid key is a result, never an exception, with one exception of its own: a key that
// passes every check before the check digit but has a character the check digit cannot weigh
// raises EConvertError out of SetChaveNFe (and the constructor).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "validation/especies.h"
#include "validation/relogio.h"

namespace ordivax {

// How many characters an access key has.
inline constexpr std::size_t kTamanhoChave = 44;

// Where a field lies in a key: its first character (from 0) and its length.
struct TCampoChave {
  std::size_t iInicio;
  std::size_t nTamanho;
};
inline constexpr TCampoChave kCampoEmitente{6, 14};  // the CNPJ, or "000" and the CPF
inline constexpr TCampoChave kCampoModelo{20, 2};
inline constexpr TCampoChave kCampoSerie{22, 3};
inline constexpr TCampoChave kCampoNumero{25, 9};

// Invoices issued by a person carry "000" and the CPF where the CNPJ would stand, with a series
// reserved for them.
inline constexpr bool SerieDePessoaFisica(int iSerie) {
  return (iSerie >= 890 && iSerie <= 899) || (iSerie >= 910 && iSerie <= 969);
}

// The result of one validation. Clear puts it in the state before any check has passed.
struct TReturnBoolean {
  bool HasError = true;
  bool Value = false;
  std::u16string Mensage;

  void Clear() {
    HasError = true;
    Value = false;
    Mensage.clear();
  }
};

// True when cnpj is a valid CNPJ (digits only, or the alphanumeric form). Never throws.
bool ValidaCNPJ(std::u16string_view cnpj);

// True when cpf is a valid CPF of eleven digits. Never throws.
bool ValidaCPF(std::u16string_view cpf);

// The same rules on a value exactly as a document writes it, with no cleaning: a CNPJ is 14
// characters, the first twelve '0'-'9' or 'A'-'Z' and the last two digits; a CPF 11 digits.
// What names a folder on disk is checked by these. Never throw.
bool CnpjNaForma(std::string_view sCnpj);
bool CpfNaForma(std::string_view sCpf);

class TValidaChaveNFe {
 public:
  // Gives the validator its first key at once, exactly as SetChaveNFe does.
  explicit TValidaChaveNFe(std::u16string_view chave, TRelogio relogio = AnoAtualLocal);

  // Forgets the previous key, fields and result, stores chave and validates it.
  void SetChaveNFe(std::u16string_view chave);
  // The same for a document said (by its name or content) to be of kind especie, whose model
  // the key must then carry: 57 for a CT-e, 67 for a CT-e OS, 58 for an MDF-e; an NF-e's names
  // and roots take 55 or 65. A key of another model is refused with "Modelo 55 não é de CT-e.".
  void SetChave(std::u16string_view chave, TEspecie especie);
  // The kind the key's model names, once it passed; none before.
  std::optional<TEspecie> Especie() const;
  TReturnBoolean GetResultado() const { return fResultado; }
  // The number field read leniently; 0 when empty or not a number.
  std::int32_t GetNumero() const;

  const std::u16string& UF() const { return fUF; }
  const std::u16string& Ano() const { return fAno; }
  const std::u16string& Mes() const { return fMes; }
  const std::u16string& Cnpj() const { return fCnpj; }
  const std::u16string& Modelo() const { return fModelo; }
  const std::u16string& Serie() const { return fSerie; }
  std::int32_t Numero() const { return GetNumero(); }
  const std::u16string& Tipo() const { return fTipo; }
  const std::u16string& CodAcesso() const { return fCodAcesso; }
  const std::u16string& DV() const { return fDV; }

 private:
  void Limpar();
  void Validar();
  void ValidarNfse();
  bool EmitentePessoaFisica() const;

  TRelogio fRelogio;
  TEspecie fEspecie = TEspecie::NFe;  // the kind the key was said to be of
  std::u16string fChave;
  std::u16string fUF, fAno, fMes, fCnpj, fModelo, fSerie, fNumero, fTipo, fCodAcesso, fDV;
  TReturnBoolean fResultado;
};

}  // namespace ordivax
