// General document validator and its check-digit calculator. The system uses it for the CNPJ
// (and the CPF of issuers who are persons). Failure is a value: Validar returns false and MsgErro
// says why; an exception is raised only when RaiseExcept is set.
//
// CNPJ rule: after cleaning, twelve characters '0'-'9' or 'A'-'Z' and two decimal check digits;
// for the check digits each character counts as its code minus 48 ('A' is 17), weights 2..9
// from the right, and a remainder of 0 or 1 gives 0. Fourteen zeros are invalid.
// CPF rule: eleven digits, check digits with weights 10..2 and 11..2 (the same modulo-11
// scheme); eleven equal digits are invalid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ordivax {

enum class TValTipoDocto : std::uint8_t {
  docCPF,
  docCNPJ,
  docUF,
  docInscEst,
  docNumCheque,
  docPIS,
  docCEP,
  docCartaoCredito,
  docSuframa,
  docGTIN,
  docRenavam,
  docEmail,
  docCNH,
};

// Display name of a kind ("Documento" for a value outside the list); only the empty-document
// message uses it.
std::u16string_view NomeTipoDocto(TValTipoDocto tipo);

enum class TCalcDigFormula : std::uint8_t { frModulo11, frModulo10PIS, frModulo10 };

using TValidadorMsg = std::function<void(const std::u16string& Mensagem)>;

// Weighted check-digit calculator over the characters of Documento, from the right.
class TCalcDigito {
 public:
  TCalcDigito() = default;

  // Back to weights 2..9 starting at 2, modulo 11.
  void CalculoPadrao();
  // Fills SomaDigitos, ModuloFinal and DigitoFinal from Documento and the settings. A digit
  // counts as its value, an uppercase letter A-Z as its code minus 48, anything else as 0.
  void Calcular();

  std::int32_t MultiplicadorInicial = 2;
  std::int32_t MultiplicadorFinal = 9;
  std::int32_t MultiplicadorAtual = 0;
  TCalcDigFormula FormulaDigito = TCalcDigFormula::frModulo11;
  std::u16string Documento;

  std::int32_t DigitoFinal() const { return fsDigitoFinal; }
  std::int32_t SomaDigitos() const { return fsSomaDigitos; }
  std::int32_t ModuloFinal() const { return fsModuloFinal; }

 private:
  std::int32_t fsDigitoFinal = 0;
  std::int32_t fsSomaDigitos = 0;
  std::int32_t fsModuloFinal = 0;
};

class TValidadorDocto {
 public:
  TValidadorDocto();

  // Cleans Documento, checks it under TipoDocto; true when no failure message was produced.
  bool Validar();

  const std::u16string& Documento() const { return fsDocumento; }
  void SetDocumento(std::u16string_view Value);

  const std::u16string& DoctoValidado() const { return fsDocto; }
  std::u16string GetMsgErro() const;
  const std::u16string& DigitoCalculado() const { return fsDigitoCalculado; }
  TCalcDigito& Modulo() { return *fsModulo; }

  // Drops the characters of IgnorarChar, upper-cases a-z and trims characters up to U+0020 at
  // both ends (for e-mail only the trim).
  std::u16string LimpaDocto(std::u16string_view AString) const;

  std::u16string IgnorarChar = u"./-";
  std::u16string Complemento;
  bool RaiseExcept = false;
  TValidadorMsg OnMsgErro;
  TValTipoDocto TipoDocto = TValTipoDocto::docCPF;
  bool PermiteVazio = false;
  bool AjustarTamanho = false;
  bool ExibeDigitoCorreto = false;

 private:
  void ValidarCNPJ();
  void ValidarCPF();

  std::u16string fsDocumento;
  std::u16string fsDocto;
  std::u16string fsMsgErro;
  std::unique_ptr<TCalcDigito> fsModulo;
  std::u16string fsDigitoCalculado;
};

}  // namespace ordivax
