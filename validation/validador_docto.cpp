/*
 * Checks a CPF or CNPJ by cleaning the text, testing its shape and recomputing its two check
 * digits. SetDocumento stores and cleans the text, and Validar cleans it again, picks the routine
 * for TipoDocto and reports the outcome. Both routines share one TCalcDigito, which they reset
 * before use. They signal failure only by filling fsMsgErro, which Validar turns into the false
 * result, the OnMsgErro call and the optional exception.
 */
#include "validation/validador_docto.h"

#include <stdexcept>

#include "validation/mensagens.h"
#include "validation/util_texto.h"

namespace ordivax {

// Validar puts this name in front of its own two messages, for an empty document and for an
// unsupported kind.
std::u16string_view NomeTipoDocto(TValTipoDocto tipo) {
  switch (tipo) {
    case TValTipoDocto::docCPF:
      return u"CPF";
    case TValTipoDocto::docCNPJ:
      return u"CNPJ";
    case TValTipoDocto::docUF:
      return u"UF";
    case TValTipoDocto::docInscEst:
      return u"Inscrição Estadual";
    case TValTipoDocto::docNumCheque:
      return u"Número de Cheque";
    case TValTipoDocto::docPIS:
      return u"PIS";
    case TValTipoDocto::docCEP:
      return u"CEP";
    case TValTipoDocto::docCartaoCredito:
      return u"Número de Cartão";
    case TValTipoDocto::docSuframa:
      return u"SUFRAMA";
    case TValTipoDocto::docGTIN:
      return u"GTIN";
    case TValTipoDocto::docRenavam:
      return u"Renavam";
    case TValTipoDocto::docEmail:
      return u"E-Mail";
    case TValTipoDocto::docCNH:
      return u"Carteira Nacional de Habilitação";
  }
  return u"Documento";
}

void TCalcDigito::CalculoPadrao() {
  MultiplicadorInicial = 2;
  MultiplicadorFinal = 9;
  MultiplicadorAtual = 0;
  FormulaDigito = TCalcDigFormula::frModulo11;
}

namespace {

// Value of one character in the weighted sum. Uppercase letters count as their code minus 48,
// as the alphanumeric CNPJ defines them; for digit-only documents this changes nothing.
std::int64_t ValorCaractere(char16_t c) {
  if (CharIsNum(c)) {
    return c - u'0';
  }
  if (c >= u'A' && c <= u'Z') {
    return c - 48;
  }
  return 0;
}

}  // namespace

void TCalcDigito::Calcular() {
  fsSomaDigitos = 0;
  fsDigitoFinal = 0;
  fsModuloFinal = 0;
  // MultiplicadorAtual sets the first weight only when it lies inside an ascending range. The
  // default 0 is outside 2..9, so the sum starts at MultiplicadorInicial.
  std::int64_t iPeso =
      (MultiplicadorInicial <= MultiplicadorAtual && MultiplicadorAtual <= MultiplicadorFinal)
          ? MultiplicadorAtual
          : MultiplicadorInicial;
  std::int64_t nSoma = 0;
  for (std::size_t i = Documento.size(); i-- > 0;) {
    std::int64_t nProduto = ValorCaractere(Documento[i]) * iPeso;
    if (FormulaDigito == TCalcDigFormula::frModulo10 && nProduto > 9) {
      // The sum of the first two digits of the product's decimal text.
      while (nProduto >= 100) {
        nProduto /= 10;
      }
      nProduto = nProduto / 10 + nProduto % 10;
    }
    nSoma += nProduto;
    // The weight moves one step per character and wraps: with 2..9, the ninth character from the
    // right gets 2 again. An initial weight above the final one makes it count down instead.
    if (MultiplicadorFinal >= MultiplicadorInicial) {
      if (++iPeso > MultiplicadorFinal) {
        iPeso = MultiplicadorInicial;
      }
    } else if (--iPeso < MultiplicadorFinal) {
      iPeso = MultiplicadorInicial;
    }
  }
  fsSomaDigitos = static_cast<std::int32_t>(nSoma);
  switch (FormulaDigito) {
    case TCalcDigFormula::frModulo11:
      fsModuloFinal = static_cast<std::int32_t>(nSoma % 11);
      // A sum of 162 leaves 8, so the digit is 3. Remainders 0 and 1 would give 11 and 10, which
      // are not single digits, and become 0.
      fsDigitoFinal = fsModuloFinal <= 1 ? 0 : 11 - fsModuloFinal;
      break;
    case TCalcDigFormula::frModulo10PIS:
      // Despite the name, the remainder is taken by 11; remainders 0 and 1 give 0 here too.
      fsModuloFinal = static_cast<std::int32_t>(nSoma % 11);
      fsDigitoFinal = 11 - fsModuloFinal >= 10 ? 0 : 11 - fsModuloFinal;
      break;
    case TCalcDigFormula::frModulo10:
      fsModuloFinal = static_cast<std::int32_t>(nSoma % 10);
      fsDigitoFinal = 10 - fsModuloFinal >= 10 ? 0 : 10 - fsModuloFinal;
      break;
  }
}

TValidadorDocto::TValidadorDocto() : fsModulo(std::make_unique<TCalcDigito>()) {}

std::u16string TValidadorDocto::GetMsgErro() const {
  return StrMsg(fsMsgErro);
}

std::u16string TValidadorDocto::LimpaDocto(std::u16string_view AString) const {
  std::u16string sResultado;
  if (TipoDocto == TValTipoDocto::docEmail) {
    sResultado = AString;
  } else {
    sResultado.reserve(AString.size());
    for (char16_t c : AString) {
      if (IgnorarChar.find(c) != std::u16string::npos) {
        continue;
      }
      sResultado.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    }
  }
  // Trimming comes after the removal, so a blank uncovered by a dropped character goes too: "- 12"
  // ends as "12". Blanks between digits stay and later fail the shape test.
  const auto bBranco = [](char16_t c) { return c <= 32; };
  std::size_t iInicio = 0;
  std::size_t iFim = sResultado.size();
  while (iInicio < iFim && bBranco(sResultado[iInicio])) {
    ++iInicio;
  }
  while (iFim > iInicio && bBranco(sResultado[iFim - 1])) {
    --iFim;
  }
  return sResultado.substr(iInicio, iFim - iInicio);
}

void TValidadorDocto::SetDocumento(std::u16string_view Value) {
  // Setting the same text again keeps the message and digits of the last validation.
  if (Value == fsDocumento) {
    return;
  }
  fsDocumento = Value;
  fsMsgErro = mensagens::kValidarNaoChamada;
  fsDigitoCalculado.clear();
  fsDocto = LimpaDocto(fsDocumento);
}

bool TValidadorDocto::Validar() {
  bool bResultado = true;
  fsMsgErro.clear();
  // TipoDocto and IgnorarChar may have changed since SetDocumento, and an earlier run may have
  // padded fsDocto, so cleaning restarts from the original text.
  fsDocto = LimpaDocto(fsDocumento);
  fsDigitoCalculado.clear();
  if (fsDocto.empty()) {
    if (PermiteVazio) {
      return true;
    }
    fsMsgErro =
        std::u16string(NomeTipoDocto(TipoDocto)) + std::u16string(mensagens::kNaoPodeSerVazio);
  }
  if (fsMsgErro.empty()) {
    switch (TipoDocto) {
      case TValTipoDocto::docCNPJ:
        ValidarCNPJ();
        break;
      case TValTipoDocto::docCPF:
        ValidarCPF();
        break;
      default:
        fsMsgErro =
            std::u16string(NomeTipoDocto(TipoDocto)) + std::u16string(mensagens::kTipoNaoSuportado);
        break;
    }
  }
  if (!fsMsgErro.empty()) {
    bResultado = false;
    // The callback runs before the throw, so it receives the message even when RaiseExcept is set.
    if (OnMsgErro) {
      OnMsgErro(fsMsgErro);
    }
    if (RaiseExcept) {
      throw std::runtime_error(Utf16ParaUtf8(StrMsg(fsMsgErro)));
    }
  }
  return bResultado;
}

void TValidadorDocto::ValidarCNPJ() {
  if (AjustarTamanho) {
    fsDocto = PadLeft(fsDocto, 14, u'0');
  }
  // The length is tested first because substr(12) throws on text shorter than 12. Letters are
  // accepted only in the first twelve positions.
  bool bForma = fsDocto.size() == 14 && StrIsNumber(std::u16string_view(fsDocto).substr(12));
  for (std::size_t i = 0; bForma && i < 12; ++i) {
    const char16_t c = fsDocto[i];
    bForma = CharIsNum(c) || (c >= u'A' && c <= u'Z');
  }
  if (!bForma) {
    fsMsgErro = mensagens::kCnpjTamanho;
    return;
  }
  // Fourteen zeros sum to 0 and give check digits 00, so the arithmetic alone would accept them.
  if (fsDocto == u"00000000000000") {
    fsMsgErro = mensagens::kCnpjInvalido;
    return;
  }
  TCalcDigito& calc = *fsModulo;
  // The calculator is reachable through Modulo(), and ValidarCPF leaves its final weight at 11, so
  // the settings must be reset here.
  calc.CalculoPadrao();
  calc.Documento = fsDocto.substr(0, 12);
  calc.Calcular();
  const auto dv1 = static_cast<char16_t>(u'0' + calc.DigitoFinal());
  // The second digit is computed over the calculated first digit, not the typed one.
  calc.Documento.push_back(dv1);
  calc.Calcular();
  const auto dv2 = static_cast<char16_t>(u'0' + calc.DigitoFinal());
  // Filled on success as well; it stays empty when the document is refused before the calculation.
  fsDigitoCalculado = {dv1, dv2};
  if (fsDocto[12] != dv1 || fsDocto[13] != dv2) {
    fsMsgErro = mensagens::kCnpjInvalido;
    if (ExibeDigitoCorreto) {
      fsMsgErro += mensagens::kDigitoCalculado;
      fsMsgErro += fsDigitoCalculado;
    }
  }
}

void TValidadorDocto::ValidarCPF() {
  if (AjustarTamanho) {
    fsDocto = PadLeft(fsDocto, 11, u'0');
  }
  if (fsDocto.size() != 11 || !StrIsNumber(fsDocto)) {
    fsMsgErro = mensagens::kCpfTamanho;
    return;
  }
  // Equal digits satisfy the check-digit rule: eleven ones sum to 54 and then 65, both leaving 10
  // and giving 1.
  if (fsDocto == std::u16string(11, fsDocto[0])) {
    fsMsgErro = mensagens::kCpfInvalido;
    return;
  }
  // The CPF weights run 2..11 from the right: 10..2 over nine digits, 11..2 over ten.
  TCalcDigito& calc = *fsModulo;
  calc.CalculoPadrao();
  // With the standard limit of 9, the ninth digit from the right would get weight 2 instead of 10.
  calc.MultiplicadorFinal = 11;
  calc.Documento = fsDocto.substr(0, 9);
  calc.Calcular();
  const auto dv1 = static_cast<char16_t>(u'0' + calc.DigitoFinal());
  calc.Documento.push_back(dv1);
  calc.Calcular();
  const auto dv2 = static_cast<char16_t>(u'0' + calc.DigitoFinal());
  // For 111444777 the sums are 162 and 204, leaving 8 and 6, so the digits are 3 and 5.
  fsDigitoCalculado = {dv1, dv2};
  if (fsDocto[9] != dv1 || fsDocto[10] != dv2) {
    fsMsgErro = mensagens::kCpfInvalido;
    if (ExibeDigitoCorreto) {
      fsMsgErro += mensagens::kDigitoCalculado;
      fsMsgErro += fsDigitoCalculado;
    }
  }
}

}  // namespace ordivax
