#include "validation/chave_acesso.h"

#include <algorithm>
#include <array>

#include "validation/chave_nfse.h"
#include "validation/conversao.h"
#include "validation/documento_fiscal.h"
#include "validation/mensagens.h"
#include "validation/modulo11.h"
#include "validation/util_texto.h"
#include "validation/validador_docto.h"

namespace ordivax {

namespace {

// IBGE codes of the 26 states and the Federal District.
constexpr std::array<int, 27> kCodigosUF = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                                            28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};

// Zero-based positions of the key whose characters may be uppercase letters: the first twelve
// characters of the issuer's CNPJ (positions 7 to 18 of the key).
constexpr std::size_t kInicioAlfanumerico = 6;
constexpr std::size_t kFimAlfanumerico = 17;

// The check digit's reading of a key character: digits everywhere, and in the alphanumeric part
// of the CNPJ also 'A'-'Z' counting as their code minus 48. Anything else raises the conversion
// error, as the strict reading does.
int ValorCaractereChave(std::size_t iPosicao, char16_t c) {
  if (iPosicao >= kInicioAlfanumerico && iPosicao <= kFimAlfanumerico && c >= u'A' && c <= u'Z') {
    return c - 48;
  }
  return ValorDigitoEstrito(iPosicao, c);
}

bool ValidarDocumento(std::u16string_view sDocto, TValTipoDocto tipo) {
  try {
    TValidadorDocto validador;
    validador.TipoDocto = tipo;
    validador.PermiteVazio = false;
    validador.SetDocumento(sDocto);
    return validador.Validar();
  } catch (...) {
    return false;
  }
}

}  // namespace

// The check of a CNPJ already in its plain form (twelve characters 0-9 or A-Z and two digits, as
// every key carries it), which the validator's cleaning leaves as it is: the same weighing without
// its copies. Anything else takes the validator's whole way.
std::optional<bool> CnpjSimples(std::u16string_view cnpj) {
  if (cnpj.size() != 14) {
    return std::nullopt;
  }
  bool bZeros = true;
  for (std::size_t i = 0; i < 14; ++i) {
    const char16_t c = cnpj[i];
    const bool bDigito = c >= u'0' && c <= u'9';
    if (!bDigito && (i >= 12 || c < u'A' || c > u'Z')) {
      return std::nullopt;
    }
    bZeros = bZeros && c == u'0';
  }
  if (bZeros) {
    return false;
  }
  // Weights 2 to 9 from the right, again from 2 after 9; a letter counts as its code minus 48.
  // The second digit weighs the first one too, at 2.
  const auto digito = [&](std::int64_t nSoma, std::int64_t iPeso) {
    for (std::size_t i = 12; i-- > 0;) {
      nSoma += static_cast<std::int64_t>(cnpj[i] - u'0') * iPeso;
      iPeso = iPeso == 9 ? 2 : iPeso + 1;
    }
    const std::int64_t iModulo = nSoma % 11;
    return iModulo <= 1 ? 0 : 11 - iModulo;
  };
  const std::int64_t dv1 = digito(0, 2);
  const std::int64_t dv2 = digito(dv1 * 2, 3);
  return cnpj[12] - u'0' == dv1 && cnpj[13] - u'0' == dv2;
}

bool ValidaCNPJ(std::u16string_view cnpj) {
  if (const std::optional<bool> bValido = CnpjSimples(cnpj)) {
    return *bValido;
  }
  return ValidarDocumento(cnpj, TValTipoDocto::docCNPJ);
}

bool ValidaCPF(std::u16string_view cpf) {
  return ValidarDocumento(cpf, TValTipoDocto::docCPF);
}

bool CnpjNaForma(std::string_view sCnpj) {
  if (sCnpj.size() != 14) {
    return false;
  }
  for (std::size_t i = 0; i < sCnpj.size(); ++i) {
    const char c = sCnpj[i];
    const bool bDigito = c >= '0' && c <= '9';
    if (!bDigito && (i >= 12 || c < 'A' || c > 'Z')) {
      return false;
    }
  }
  return ValidaCNPJ(std::u16string(sCnpj.begin(), sCnpj.end()));
}

bool CpfNaForma(std::string_view sCpf) {
  if (sCpf.size() != 11 ||
      !std::ranges::all_of(sCpf, [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  return ValidaCPF(std::u16string(sCpf.begin(), sCpf.end()));
}

TValidaChaveNFe::TValidaChaveNFe(std::u16string_view chave, TRelogio relogio)
    : fRelogio(std::move(relogio)) {
  SetChaveNFe(chave);
}

void TValidaChaveNFe::SetChaveNFe(std::u16string_view chave) {
  SetChave(chave, TEspecie::NFe);
}

void TValidaChaveNFe::SetChave(std::u16string_view chave, TEspecie especie) {
  Limpar();
  fEspecie = especie;
  fChave = chave;
  Validar();
}

std::optional<TEspecie> TValidaChaveNFe::Especie() const {
  if (fResultado.HasError) {
    return std::nullopt;
  }
  return fEspecie == TEspecie::NFSe ? std::optional(TEspecie::NFSe) : EspecieDoModelo(fModelo);
}

std::int32_t TValidaChaveNFe::GetNumero() const {
  return StrToIntDef(fNumero, 0);
}

void TValidaChaveNFe::Limpar() {
  for (std::u16string* s : {&fChave, &fUF, &fAno, &fMes, &fCnpj, &fModelo, &fSerie, &fNumero,
                            &fTipo, &fCodAcesso, &fDV}) {
    s->clear();
  }
}

// Invoices issued by a person carry "000" and the CPF where the CNPJ would stand, with a series
// reserved for them (890-899 or 910-969).
bool TValidaChaveNFe::EmitentePessoaFisica() const {
  if (!StrIsNumber(fSerie)) {
    return false;
  }
  const int iSerie = StrToIntDef(fSerie, 0);
  return SerieDePessoaFisica(iSerie) && fCnpj.compare(0, 3, u"000") == 0 &&
         StrIsNumber(std::u16string_view(fCnpj).substr(3)) &&
         ValidaCPF(std::u16string_view(fCnpj).substr(3));
}

// The national NFS-e's key, of its own shape: its fields go where the NF-e's of the same use
// go (the provider where the issuer stands, its year and month), the rest stays empty.
void TValidaChaveNFe::ValidarNfse() {
  const std::string sChave = Utf16ParaUtf8(fChave);
  if (const std::optional<std::string> sRecusa = RecusaChaveNfse(sChave)) {
    fResultado.Mensage = Utf8ParaUtf16(*sRecusa);
    return;
  }
  const TCamposChaveNfse c = *CamposChaveNfse(sChave);
  const auto texto = [](std::string_view s) { return std::u16string(s.begin(), s.end()); };
  fAno = texto(c.sAno);
  fMes = texto(c.sMes);
  fCnpj = texto(c.sPrestador);
  fNumero = texto(c.sNumero);
  fCodAcesso = texto(c.sCodigo);
  fDV = std::u16string(1, static_cast<char16_t>(c.cDv));
  fResultado.HasError = false;
  fResultado.Value = true;
}

void TValidaChaveNFe::Validar() {
  fResultado.Clear();
  if (fEspecie == TEspecie::NFSe) {
    ValidarNfse();
    return;
  }
  if (fChave.size() != kTamanhoChave) {
    fResultado.Mensage = mensagens::kChaveTamanho;
    return;
  }
  const std::u16string_view sChave(fChave);
  fUF = sChave.substr(0, 2);
  fAno = sChave.substr(2, 2);
  fMes = sChave.substr(4, 2);
  fCnpj = sChave.substr(6, 14);
  fModelo = sChave.substr(20, 2);
  fSerie = sChave.substr(22, 3);
  fNumero = sChave.substr(25, 9);
  fTipo = sChave.substr(34, 1);
  fCodAcesso = sChave.substr(35, 8);
  fDV = sChave.substr(43, 1);

  if (std::ranges::find(kCodigosUF, StrToIntDef(fUF, 0)) == kCodigosUF.end()) {
    fResultado.Mensage = mensagens::kUfInvalida;
    return;
  }
  const int nTemp = fRelogio() - 2000;
  const int iAno = StrToIntDef(fAno, 0);
  if (iAno < nTemp - 15 || iAno > nTemp + 5) {
    fResultado.Mensage = mensagens::kAnoInvalido;
    return;
  }
  const int iMes = StrToIntDef(fMes, 0);
  if (iMes < 1 || iMes > 12) {
    fResultado.Mensage = mensagens::kMesInvalido;
    return;
  }
  if (!ValidaCNPJ(fCnpj) && !EmitentePessoaFisica()) {
    fResultado.Mensage = mensagens::kCnpjInvalido;
    return;
  }
  const int iModelo = StrToIntDef(fModelo, 0);
  if (fEspecie == TEspecie::NFe || fEspecie == TEspecie::NFCe) {
    if (iModelo != kNumeroModeloNFe && iModelo != kNumeroModeloNFCe) {
      fResultado.Mensage = mensagens::kModeloInvalido;
      return;
    }
  } else if (!ModeloDaEspecie(fModelo, fEspecie)) {
    fResultado.Mensage =
        Utf8ParaUtf16(Formatar(mensagens::kModeloDeOutraEspecie,
                               {Utf16ParaUtf8(fModelo), DadosDaEspecie(fEspecie).sNome}));
    return;
  }
  // The body is the fields in their order: the key's first 43 characters.
  if (fDV != DAC_11(sChave.substr(0, kTamanhoChave - 1), 9, 0, u"0", ValorCaractereChave)) {
    fResultado.Mensage = mensagens::kChaveInvalida;
    return;
  }
  fResultado.HasError = false;
  fResultado.Value = true;
}

}  // namespace ordivax
