/*
 * Checks the validator of 44-character access keys, mostly by changing one field of a valid key
 * and reading the message that comes back. Trocar makes the changed key and recomputes its last
 * digit, so that the field's own check answers and not the check digit's; ConferirCampo runs a
 * table of such changes. The year is judged against a clock passed in, which keeps the results the
 * same whatever the date. Three endings are told apart: a valid key, a refusal with a message, and
 * an EConvertError for a character the check digit cannot weigh. Several tests give one validator
 * a second key, since nothing of the previous one may remain.
 */
#include "validation/chave_acesso.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "validation/conversao.h"
#include "validation/modulo11.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

// The accepted years move with the clock, so tests that expect a fixed answer need a fixed year.
const TRelogio kEm2026 = [] { return 2026; };
const TRelogio kEm2025 = [] { return 2025; };

// A valid NF-e key of 2026-07 (CNPJ 11.222.333/0001-81, series 001, number 123).
const std::u16string kChaveNFe = u"35260711222333000181550010000001231123456786";
// Only the model differs from the NF-e key. Its first digit, at position 20, has weight 8, so 5
// becoming 6 adds 8 to the sum: the remainder goes from 5 to 13 mod 11 = 2, and the check digit
// from 11 - 5 = 6 to 11 - 2 = 9.
const std::u16string kChaveNFCe = u"35260711222333000181650010000001231123456789";

// Replaces the characters at zero-based iPos and recomputes the check digit, so that a test
// can change one field and see only that field's check. Letters count as their code minus 48,
// as in the alphanumeric CNPJ; a text with other characters keeps the digit it had.
std::u16string Trocar(std::u16string sChave, std::size_t iPos, std::u16string_view sTrecho) {
  // The new text must be as long as the field it replaces, or every later field shifts and the key
  // no longer has 44 characters.
  sChave.replace(iPos, sTrecho.size(), sTrecho);
  const std::u16string sCorpo = sChave.substr(0, 43);
  const auto bPesavel = [](char16_t c) { return CharIsNum(c) || (c >= u'A' && c <= u'Z'); };
  if (!std::all_of(sCorpo.begin(), sCorpo.end(), bPesavel)) {
    return sChave;
  }
  // Digits give 0 to 9, "A" gives 17 and "Z" 42.
  const auto valor = [](std::size_t, char16_t c) { return static_cast<int>(c) - 48; };
  return sCorpo + DAC_11(sCorpo, 9, 0, u"0", valor);
}

std::u16string Mensagem(const std::u16string& sChave, const TRelogio& relogio = kEm2026) {
  TValidaChaveNFe v(sChave, relogio);
  return v.GetResultado().Mensage;
}

struct CasoCampo {
  std::u16string sTrecho;
  std::u16string sMensagem;  // empty: valid
};

// Each case starts again from the valid NF-e key, so changes do not add up. The message, HasError
// and Value are checked together because they must agree: an empty message goes with Value true
// and HasError false.
void ConferirCampo(std::size_t iPos, const std::vector<CasoCampo>& casos,
                   const TRelogio& relogio = kEm2026) {
  for (const auto& caso : casos) {
    const std::u16string sChave = Trocar(kChaveNFe, iPos, caso.sTrecho);
    SCOPED_TRACE(Utf16ParaUtf8(sChave));
    TValidaChaveNFe v(sChave, relogio);
    const TReturnBoolean r = v.GetResultado();
    EXPECT_EQ(r.Mensage, caso.sMensagem);
    EXPECT_EQ(r.HasError, !caso.sMensagem.empty());
    EXPECT_EQ(r.Value, caso.sMensagem.empty());
  }
}

TEST(TValidaChaveNFe, AceitaChavesValidasEExpoeOsCampos) {
  TValidaChaveNFe v(kChaveNFe, kEm2026);
  EXPECT_FALSE(v.GetResultado().HasError);
  EXPECT_TRUE(v.GetResultado().Value);
  EXPECT_EQ(v.GetResultado().Mensage, u"");
  EXPECT_EQ(v.UF(), u"35");
  EXPECT_EQ(v.Ano(), u"26");
  EXPECT_EQ(v.Mes(), u"07");
  EXPECT_EQ(v.Cnpj(), u"11222333000181");
  EXPECT_EQ(v.Modelo(), u"55");
  EXPECT_EQ(v.Serie(), u"001");
  EXPECT_EQ(v.GetNumero(), 123);
  EXPECT_EQ(v.Numero(), 123);
  EXPECT_EQ(v.Tipo(), u"1");
  EXPECT_EQ(v.CodAcesso(), u"12345678");
  EXPECT_EQ(v.DV(), u"6");
  v.SetChaveNFe(kChaveNFCe);
  EXPECT_TRUE(v.GetResultado().Value);
  EXPECT_EQ(v.Modelo(), u"65");
}

TEST(TValidaChaveNFe, ChaveVaziaOuDeOutroTamanho) {
  for (const std::u16string& sChave :
       {std::u16string(), kChaveNFe.substr(0, 43), kChaveNFe + u"0", std::u16string(44, u' ')}) {
    SCOPED_TRACE(Utf16ParaUtf8(sChave));
    TValidaChaveNFe v(sChave, kEm2026);
    // Forty-four spaces pass the length check, so the first field answers instead. With the other
    // lengths no field is cut out at all: the texts stay empty and the number is 0.
    if (sChave.size() == 44) {
      EXPECT_EQ(v.GetResultado().Mensage, u"Código da UF inválido.");
      continue;
    }
    const TReturnBoolean r = v.GetResultado();
    EXPECT_TRUE(r.HasError);
    EXPECT_FALSE(r.Value);
    EXPECT_EQ(r.Mensage, u"A chave de acesso deve conter 44 caracteres.");
    for (const std::u16string* s : {&v.UF(), &v.Ano(), &v.Mes(), &v.Cnpj(), &v.Modelo(), &v.Serie(),
                                    &v.Tipo(), &v.CodAcesso(), &v.DV()}) {
      EXPECT_EQ(*s, u"");
    }
    EXPECT_EQ(v.GetNumero(), 0);
  }
}

TEST(TValidaChaveNFe, CodigoDaUF) {
  std::vector<CasoCampo> casos;
  for (const char16_t* s :
       {u"11", u"12", u"17", u"21", u"29", u"31", u"33", u"35", u"41", u"43", u"50", u"53"}) {
    casos.push_back({s, u""});
  }
  // Some of these sit right beside accepted codes (10 and 11, 18 and 17, 30 and 31, 54 and 53).
  // Those with a space or a sign keep the old check digit, which does no harm because the state is
  // refused first.
  for (const char16_t* s : {u"10", u"18", u"20", u"30", u"34", u"36", u"40", u"44", u"49", u"54",
                            u"00", u"99", u"AB", u"  ", u"-1"}) {
    casos.push_back({s, u"Código da UF inválido."});
  }
  ConferirCampo(0, casos);
}

// The window runs from 15 years before the clock's year to 5 after, both ends included: 10 to 30
// in 2025, 11 to 31 in 2026. The years 10 and 31 therefore change sides between the two tables.
TEST(TValidaChaveNFe, JanelaDoAno) {
  ConferirCampo(2,
                {{u"10", u""},
                 {u"30", u""},
                 {u"09", u"Ano inválido."},
                 {u"31", u"Ano inválido."},
                 {u"00", u"Ano inválido."},
                 {u"AB", u"Ano inválido."}},
                kEm2025);
  ConferirCampo(2,
                {{u"11", u""}, {u"31", u""}, {u"10", u"Ano inválido."}, {u"32", u"Ano inválido."}},
                kEm2026);
}

TEST(TValidaChaveNFe, Mes) {
  ConferirCampo(4, {{u"01", u""},
                    {u"12", u""},
                    {u"00", u"Mês inválido."},
                    {u"13", u"Mês inválido."},
                    {u"99", u"Mês inválido."},
                    {u"-1", u"Mês inválido."}});
}

// Fourteen zeros satisfy the CNPJ's own arithmetic, since both sums are 0 and both digits 0, so
// their refusal needs a rule apart from the digits. The last two places take digits only, which
// refuses "3A", and the masked form is refused although it fills the 14 places.
TEST(TValidaChaveNFe, CnpjDoEmitente) {
  ConferirCampo(6, {{u"11222333000181", u""},
                    {u"11222333000191", u"CNPJ inválido."},
                    {u"00000000000000", u"CNPJ inválido."},
                    {u"11111111111111", u"CNPJ inválido."},
                    {u"11.222.333/000", u"CNPJ inválido."},
                    // Alphanumeric CNPJ: letters count in the check digit of the key too.
                    {u"12ABC34501DE35", u""},
                    {u"00000000E08G12", u""},
                    {u"93ZB0VRYV6KA67", u""},
                    {u"12ABC34501DE3A", u"CNPJ inválido."},
                    {u"12ABC34501DE36", u"CNPJ inválido."}});
}

TEST(TValidaChaveNFe, ChavesAlfanumericasOficiais) {
  for (const std::u16string& sChave :
       {std::u16string(u"35260712ABC34501DE35550010000000011123456784"),
        std::u16string(u"352607PC3D315K000193650010000001231876543218")}) {
    SCOPED_TRACE(Utf16ParaUtf8(sChave));
    TValidaChaveNFe v(sChave, kEm2026);
    EXPECT_TRUE(v.GetResultado().Value);
    EXPECT_EQ(v.Cnpj(), sChave.substr(6, 14));
    // The same key with any other check digit is refused.
    for (char16_t d = u'0'; d <= u'9'; ++d) {
      if (d != sChave[43]) {
        EXPECT_EQ(Mensagem(sChave.substr(0, 43) + d), u"A chave informada é inválida.");
      }
    }
  }
}

TEST(TValidaChaveNFe, ModeloDoDocumento) {
  ConferirCampo(20, {{u"55", u""},
                     {u"65", u""},
                     {u"57", u"Modelo inválido."},
                     {u"59", u"Modelo inválido."},
                     {u"00", u"Modelo inválido."},
                     {u"5A", u"Modelo inválido."}});
}

// Told the kind its name or content says, the key must carry that kind's model: an NF-e's
// names take 55 and 65 (the model then tells which), the others only their own.
TEST(TValidaChaveNFe, ModeloDaEspecieDita) {
  // The wording depends on the kind asked for: for an NF-e a wrong model gets the plain message,
  // for the others the message names both the model found and the kind expected.
  const struct {
    std::u16string sModelo;
    TEspecie especie;
    std::u16string sMensagem;  // empty: valid
  } casos[] = {
      {u"57", TEspecie::CTe, u""},
      {u"67", TEspecie::CTeOS, u""},
      {u"58", TEspecie::MDFe, u""},
      {u"55", TEspecie::CTe, u"Modelo 55 não é de CT-e."},
      {u"57", TEspecie::CTeOS, u"Modelo 57 não é de CT-e OS."},
      {u"65", TEspecie::MDFe, u"Modelo 65 não é de MDF-e."},
      {u"59", TEspecie::CTe, u"Modelo 59 não é de CT-e."},
      {u"57", TEspecie::NFe, u"Modelo inválido."},
      {u"65", TEspecie::NFe, u""},
  };
  for (const auto& caso : casos) {
    const std::u16string sChave = Trocar(kChaveNFe, 20, caso.sModelo);
    SCOPED_TRACE(Utf16ParaUtf8(sChave));
    TValidaChaveNFe v(u"", kEm2026);
    v.SetChave(sChave, caso.especie);
    EXPECT_EQ(v.GetResultado().Mensage, caso.sMensagem);
    // An accepted key reports the kind its model stands for, not the kind passed in; a refused one
    // reports none.
    EXPECT_EQ(v.Especie(), caso.sMensagem.empty() ? EspecieDoModelo(caso.sModelo) : std::nullopt);
  }
  // The plain call is the NF-e's.
  TValidaChaveNFe v(Trocar(kChaveNFe, 20, u"57"), kEm2026);
  EXPECT_EQ(v.GetResultado().Mensage, u"Modelo inválido.");
}

TEST(TValidaChaveNFe, DigitoVerificador) {
  // Remainder 0 or 1 over positions 1-43: only the digit 0 is accepted.
  const std::u16string sZero = u"35260711222333000181550010000001041123456780";
  // DAC_11 returns its fourth argument in place of a digit for these remainders. Passing "R" shows
  // that the key really is such a case and did not merely compute to 0.
  EXPECT_EQ(DAC_11(sZero.substr(0, 43), 9, 0, u"R"), u"R");
  EXPECT_EQ(Mensagem(sZero), u"");
  for (char16_t d = u'1'; d <= u'9'; ++d) {
    EXPECT_EQ(Mensagem(sZero.substr(0, 43) + d), u"A chave informada é inválida.");
  }
  EXPECT_EQ(Mensagem(kChaveNFe.substr(0, 43) + u"7"), u"A chave informada é inválida.");
  // The last character is not among the 43 weighed, so a letter there is refused with a message
  // and raises nothing.
  EXPECT_EQ(Mensagem(kChaveNFe.substr(0, 43) + u"X"), u"A chave informada é inválida.");
}

// The check digit is left stale on purpose of the order tested: state 99 answers before month 13,
// then month 13 before model 00, and each of them before the check digit.
TEST(TValidaChaveNFe, SoAPrimeiraFalhaEhInformada) {
  std::u16string sChave = kChaveNFe;
  sChave.replace(0, 2, u"99");
  sChave.replace(4, 2, u"13");
  EXPECT_EQ(Mensagem(sChave), u"Código da UF inválido.");
  sChave.replace(0, 2, u"35");
  sChave.replace(20, 2, u"00");
  EXPECT_EQ(Mensagem(sChave), u"Mês inválido.");
}

struct CasoConversao {
  std::size_t iPos;
  std::u16string sTrecho;
  std::string sMensagem;
};

// These characters get past the field checks and are met only when the check digit is computed.
// Weighing goes from right to left, so "B0000012C" names "C". Capital letters have a weight only
// inside the CNPJ: "A" in the series raises, and so does a lower-case letter within the CNPJ.
TEST(TValidaChaveNFe, CaractereQueODigitoNaoPesaLevantaErro) {
  const CasoConversao casos[] = {
      {22, u"0A1", "'A' is not a valid integer value"},        // series
      {25, u"00000012X", "'X' is not a valid integer value"},  // number
      {34, u"T", "'T' is not a valid integer value"},          // type
      {35, u"1234567a", "'a' is not a valid integer value"},   // access code
      {22, u"A01", "'A' is not a valid integer value"},
      {25, u"B0000012C", "'C' is not a valid integer value"},  // rightmost named
      {0, u"$B", "'B' is not a valid integer value"},          // lenient state 11
      {2, u"+9", "'+' is not a valid integer value"},          // lenient year 9... with 2026 fails
      {4, u" 7", "' ' is not a valid integer value"},          // lenient month 7
      {6, u"12abc34501de35", "'e' is not a valid integer value"},  // lower-case CNPJ
      {22, u"0é1", "'é' is not a valid integer value"},
  };
  for (const auto& caso : casos) {
    std::u16string sChave = kChaveNFe;
    sChave.replace(caso.iPos, caso.sTrecho.size(), caso.sTrecho);
    SCOPED_TRACE(Utf16ParaUtf8(sChave));
    if (caso.iPos == 2) {
      // A year read as 9 is outside the window of 2026 and stops before the check digit.
      EXPECT_EQ(Mensagem(sChave), u"Ano inválido.");
      // With the clock at 2015 the window reaches from 0 to 20, so year 9 passes and the "+" gets
      // as far as the weighing.
      EXPECT_THROW(TValidaChaveNFe(sChave, [] { return 2015; }), EConvertError);
      continue;
    }
    TValidaChaveNFe v(u"", kEm2026);
    try {
      v.SetChaveNFe(sChave);
      ADD_FAILURE() << "sem exceção";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), caso.sMensagem);
    }
    // The validator stays usable, holding the new key's fields and a reset result.
    EXPECT_EQ(v.Serie(), sChave.substr(22, 3));
    EXPECT_TRUE(v.GetResultado().HasError);
    EXPECT_FALSE(v.GetResultado().Value);
    EXPECT_EQ(v.GetResultado().Mensage, u"");
    v.SetChaveNFe(kChaveNFe);
    EXPECT_TRUE(v.GetResultado().Value);
  }
}

TEST(TValidaChaveNFe, ChaveNovaApagaAAnterior) {
  TValidaChaveNFe v(kChaveNFe, kEm2026);
  const TReturnBoolean antes = v.GetResultado();
  v.SetChaveNFe(u"123");
  EXPECT_TRUE(antes.Value);  // a copy taken earlier keeps its values
  EXPECT_EQ(v.GetResultado().Mensage, u"A chave de acesso deve conter 44 caracteres.");
  EXPECT_EQ(v.Cnpj(), u"");
  EXPECT_EQ(v.GetNumero(), 0);
  v.SetChaveNFe(Trocar(kChaveNFe, 4, u"13"));
  EXPECT_EQ(v.GetResultado().Mensage, u"Mês inválido.");
  EXPECT_EQ(v.Mes(), u"13");
  // The fields are cut out before they are checked, so a key refused for its month still shows its
  // CNPJ. Only a wrong length leaves them empty.
  EXPECT_EQ(v.Cnpj(), u"11222333000181");
}

TEST(TValidaChaveNFe, NumeroLidoSemZerosAEsquerda) {
  TValidaChaveNFe v(Trocar(kChaveNFe, 25, u"000000000"), kEm2026);
  EXPECT_EQ(v.GetNumero(), 0);
  v.SetChaveNFe(Trocar(kChaveNFe, 25, u"987654321"));
  EXPECT_EQ(v.GetNumero(), 987654321);
}

// A CPF is accepted in the CNPJ's place only with a series from 890 to 899 or from 910 to 969. The
// table tries both ends of each range and the numbers just outside, so 900 and 909 fall in the
// gap. The same 14 characters with series 001 are refused as a CNPJ.
TEST(TValidaChaveNFe, EmitentePessoaFisica) {
  // "000" and the CPF 123.456.789-09 where the CNPJ stands.
  const std::u16string sBase = Trocar(kChaveNFe, 6, u"00012345678909");
  for (const auto& [sSerie, bValida] : {std::pair<std::u16string, bool>{u"890", true},
                                        {u"899", true},
                                        {u"910", true},
                                        {u"969", true},
                                        {u"889", false},
                                        {u"900", false},
                                        {u"909", false},
                                        {u"970", false},
                                        {u"001", false}}) {
    const std::u16string sChave = Trocar(sBase, 22, sSerie);
    SCOPED_TRACE(Utf16ParaUtf8(sChave));
    TValidaChaveNFe v(sChave, kEm2026);
    EXPECT_EQ(v.GetResultado().Value, bValida);
    EXPECT_EQ(v.GetResultado().Mensage, bValida ? u"" : u"CNPJ inválido.");
    EXPECT_EQ(v.Cnpj(), u"00012345678909");
  }
  // A wrong CPF, or a prefix other than "000", stays invalid.
  EXPECT_EQ(Mensagem(Trocar(Trocar(sBase, 22, u"890"), 6, u"00012345678900")), u"CNPJ inválido.");
  EXPECT_EQ(Mensagem(Trocar(Trocar(sBase, 22, u"890"), 6, u"10012345678909")), u"CNPJ inválido.");
  // Eleven ones pass the CPF's arithmetic: the sums 54 and 65 both leave 10, and 11 - 10 = 1. A
  // repeated digit is thus refused by a rule of its own.
  EXPECT_EQ(Mensagem(Trocar(Trocar(sBase, 22, u"890"), 6, u"00011111111111")), u"CNPJ inválido.");
}

TEST(TValidaChaveNFe, TextoNaoAsciiNuncaQuebra) {
  // Positions count UTF-16 code units; a character outside the BMP takes two.
  const std::u16string sComEmoji = kChaveNFe.substr(0, 42) + u"😀";
  try {
    Mensagem(sComEmoji);
    ADD_FAILURE() << "sem exceção";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'\xEF\xBF\xBD' is not a valid integer value");
  }
  // Here the pair brings the key to 43 units, one short, and the length check answers before any
  // character is weighed.
  const std::u16string sCurta = kChaveNFe.substr(0, 41) + u"😀";
  EXPECT_EQ(Mensagem(sCurta), u"A chave de acesso deve conter 44 caracteres.");
  EXPECT_EQ(Mensagem(std::u16string(44, u'é')), u"Código da UF inválido.");
  std::u16string sCnpjAcento = kChaveNFe;
  sCnpjAcento.replace(6, 14, u"1122233300018É");
  EXPECT_EQ(Mensagem(sCnpjAcento), u"CNPJ inválido.");
}

}  // namespace
}  // namespace ordivax
