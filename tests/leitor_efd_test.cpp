// The EFD ICMS/IPI reader: what it keeps of a file written here from the practical guide's
// layouts, in Latin-1 and in UTF-8, fed in pieces of any size; and each way a file breaks the
// layout, said with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "efd/leitor_efd.h"
#include "tests/linhas_efd.h"

namespace ordivax::efd {
namespace {

// Arquivo builds the sample as one string per line, Texto joins the lines, Latin1 optionally
// re-encodes them and Ler feeds the bytes to a fresh reader in pieces. The tests then replace,
// drop or append a line of that sample and compare what the reader returns. The expectations rest
// on the sample's exact shape: 14 lines, with the electronic note's C100 as the fourth.
const std::string kChave = "35260711222333000181550010000001231123456786";
const std::string kCte = "35260711222333000181570010000002011123456781";

// Called with the record's number of fields, then pairs of position and value. Positions count
// from 1 and the record code is field 1.
constexpr auto Linha = &teste::LinhaEfd;

// A line added or removed here must also change the count in 9999, the expected nLinhas and the
// line numbers used in the tests. The amounts vary on purpose: "1234,5" has one decimal, field 14
// is an explicit "0", and CFOP 5102 comes twice among the first note's C190 lines.
std::vector<std::string> Arquivo(const std::string& sNome = "PADARIA SÃO JOSÉ LTDA") {
  return {
      Linha(15, {{1, "0000"},
                 {2, "019"},
                 {3, "0"},
                 {4, "01072026"},
                 {5, "31072026"},
                 {6, sNome},
                 {7, "11222333000181"},
                 {9, "SP"}}),
      Linha(4, {{1, "0001"}, {2, "0"}}),
      Linha(13,
            {{1, "0150"}, {2, "F1"}, {3, "FORNECEDOR AÇÚCAR"}, {4, "1058"}, {5, "99888777000100"}}),
      Linha(29, {{1, "C100"},
                 {2, "1"},
                 {3, "0"},
                 {4, "F1"},
                 {5, "55"},
                 {6, "00"},
                 {7, "001"},
                 {8, "123"},
                 {9, kChave},
                 {10, "10072026"},
                 {11, "10072026"},
                 {12, "1234,50"},
                 {14, "0"},
                 {16, "1234,5"},
                 {21, "1234,50"},
                 {22, "222,21"},
                 {25, "10"}}),
      Linha(38, {{1, "C170"}, {2, "1"}, {11, "5102"}}),
      Linha(12, {{1, "C190"}, {2, "000"}, {3, "5102"}, {5, "1000,00"}}),
      Linha(12, {{1, "C190"}, {2, "060"}, {3, "5405"}, {5, "234,50"}}),
      Linha(12, {{1, "C190"}, {2, "000"}, {3, "5102"}, {4, "12,00"}, {5, "1,00"}}),
      // A model 01 note has no XML: not kept, nor its C190.
      Linha(29, {{1, "C100"}, {2, "0"}, {3, "1"}, {5, "01"}, {6, "00"}, {8, "9"}}),
      Linha(12, {{1, "C190"}, {3, "1102"}}),
      Linha(25, {{1, "D100"},
                 {2, "0"},
                 {3, "1"},
                 {4, "F1"},
                 {5, "57"},
                 {6, "00"},
                 {7, "1"},
                 {9, "201"},
                 {10, kCte},
                 {11, "10072026"},
                 {12, "11072026"},
                 {15, "1500,50"},
                 {19, "1500,50"},
                 {20, "180,06"}}),
      Linha(9, {{1, "D190"}, {3, "1353"}}),
      Linha(3, {{1, "9001"}, {2, "0"}}),
      Linha(2, {{1, "9999"}, {2, "14"}}),
  };
}

// Each line gets its CRLF, the last included, so an empty string in the vector becomes a bare
// CRLF: an empty line that still counts.
std::string Texto(const std::vector<std::string>& linhas) {
  std::string s;
  for (const std::string& l : linhas) {
    s += l + "\r\n";
  }
  return s;
}

// The bytes as Latin-1 (each character of the UTF-8 text below 256 as one byte).
std::string Latin1(const std::string& sUtf8) {
  std::string r;
  for (std::size_t i = 0; i < sUtf8.size(); ++i) {
    // Unsigned, because a plain char may be negative and would then pass the test below 0x80.
    const auto c = static_cast<unsigned char>(sUtf8[i]);
    if (c < 0x80) {
      r.push_back(static_cast<char>(c));
    } else {
      // The lead byte gives the high bits and the next byte, consumed by ++i, the low six: C3 83
      // becomes (3 << 6) | 3 = C3, the Latin-1 "Ã". It holds only for two-byte sequences up to
      // U+00FF.
      r.push_back(static_cast<char>(((c & 0x1F) << 6) | (sUtf8[++i] & 0x3F)));
    }
  }
  return r;
}

// nPedaco must be above zero or the loop would not advance. The last piece may be shorter, since
// substr stops at the end, and an empty text goes straight to Concluir without any piece.
TEfdLida Ler(const std::string& s, std::size_t nPedaco) {
  TLeitorEfd leitor;
  for (std::size_t i = 0; i < s.size(); i += nPedaco) {
    leitor.Acrescentar(std::string_view(s).substr(i, nPedaco));
  }
  return leitor.Concluir();
}

TEST(LeitorEfd, GuardaOQueAConferenciaUsa) {
  const std::string sUtf8 = Texto(Arquivo());
  // The three encodings share the same expectations, so the names must come out as UTF-8 even when
  // the bytes went in as Latin-1.
  for (const auto& [sCaso, sBytes] : std::vector<std::pair<std::string, std::string>>{
           {"Latin-1", Latin1(sUtf8)},
           {"UTF-8", sUtf8},
           {"UTF-8 com BOM", "\xEF\xBB\xBF" + sUtf8}}) {
    // One byte at a time splits the BOM, the two-byte letters and each CRLF between calls; the
    // full size gives everything in a single call.
    for (const std::size_t nPedaco : {std::size_t{1}, std::size_t{7}, sBytes.size()}) {
      SCOPED_TRACE(sCaso + ", pedaços de " + std::to_string(nPedaco));
      const TEfdLida l = Ler(sBytes, nPedaco);
      ASSERT_FALSE(l.sRecusa);
      EXPECT_TRUE(l.bCompleto) << l.sIncompleto;
      // The message is evaluated only when the check fails, so front() is not reached on an empty
      // list.
      EXPECT_TRUE(l.erros.empty()) << l.erros.front().sMotivo;
      EXPECT_EQ(l.nLinhas, 14u);
      EXPECT_EQ(l.abertura.sNome, "PADARIA SÃO JOSÉ LTDA");
      EXPECT_EQ(l.abertura.sCnpj, "11222333000181");
      EXPECT_EQ(l.abertura.sInicio, "2026-07-01");
      EXPECT_EQ(l.abertura.sFim, "2026-07-31");
      EXPECT_EQ(l.abertura.sCodFin, "0");
      ASSERT_EQ(l.participantes.count("F1"), 1u);
      EXPECT_EQ(l.participantes.at("F1").sNome, "FORNECEDOR AÇÚCAR");
      EXPECT_EQ(l.participantes.at("F1").sCnpj, "99888777000100");
      // Three document records go in and two come out: the model 01 note is dropped.
      ASSERT_EQ(l.documentos.size(), 2u);
      const TDocumentoEfd& c = l.documentos[0];
      EXPECT_EQ((std::vector<std::string>{c.sIndOper, c.sIndEmit, c.sCodPart, c.sCodMod, c.sCodSit,
                                          c.sSerie, c.sNumero, c.sChave, c.sData}),
                (std::vector<std::string>{"1", "0", "F1", "55", "00", "001", "123", kChave,
                                          "2026-07-10"}));
      EXPECT_EQ(c.iLinha, 4u);
      // Values are whole hundredths: "1234,50" gives 123450, and so does "1234,5" in VL_MERC.
      EXPECT_EQ(c.valores[static_cast<std::size_t>(TValorEfd::VL_DOC)], 123450);
      EXPECT_EQ(c.valores[static_cast<std::size_t>(TValorEfd::VL_MERC)], 123450);
      EXPECT_EQ(c.valores[static_cast<std::size_t>(TValorEfd::VL_DESC)], 0);
      EXPECT_EQ(c.valores[static_cast<std::size_t>(TValorEfd::VL_ICMS)], 22221);
      EXPECT_EQ(c.valores[static_cast<std::size_t>(TValorEfd::VL_IPI)], 1000);
      // A field left blank is nullopt, unlike VL_DESC above, where a written "0" gives 0.
      EXPECT_EQ(c.valores[static_cast<std::size_t>(TValorEfd::VL_FRT)], std::nullopt);
      // Three C190 lines give two codes because the repeated 5102 is kept once. The 1102 under the
      // dropped note must not end up here.
      EXPECT_EQ(c.cfops, (std::vector<std::string>{"5102", "5405"}));
      const TDocumentoEfd& d = l.documentos[1];
      EXPECT_EQ(d.cBloco, 'D');
      // The date comes from field 12, the 11th, and not from field 11, which holds the 10th.
      EXPECT_EQ((std::vector<std::string>{d.sCodMod, d.sNumero, d.sChave, d.sEntradaSaida}),
                (std::vector<std::string>{"57", "201", kCte, "2026-07-11"}));
      EXPECT_EQ(d.valores[static_cast<std::size_t>(TValorEfd::VL_DOC)], 150050);
      EXPECT_EQ(d.valores[static_cast<std::size_t>(TValorEfd::VL_ICMS)], 18006);
      EXPECT_EQ(d.cfops, (std::vector<std::string>{"1353"}));
    }
  }
}

// Each way a line breaks the layout: said with its line, and the reading goes on.
TEST(LeitorEfd, CadaErroComALinha) {
  struct TCaso {
    const char* sCaso;
    std::size_t iLinha;  // the line replaced (from 1)
    std::string sLinha;
    std::string sMotivo;
  };
  std::string sChaveErrada = kChave;
  // The last digit of the key is its check digit, so changing 6 to 7 is enough to make it invalid.
  sChaveErrada.back() = '7';
  const std::vector<TCaso> casos = {
      {"campos a menos", 4, "|C100|1|0|F1|55|00|001|123|", "registro C100 com 8 campos (são 29)"},
      {"valor que não é número", 4,
       Linha(29, {{1, "C100"}, {5, "55"}, {6, "00"}, {9, kChave}, {12, "1.234,50"}}),
       "VL_DOC não é um número: \"1.234,50\""},
      {"três decimais", 4, Linha(29, {{1, "C100"}, {5, "55"}, {6, "00"}, {22, "1,234"}}),
       "VL_ICMS não é um número: \"1,234\""},
      {"data que não existe", 4, Linha(29, {{1, "C100"}, {5, "55"}, {6, "00"}, {10, "31022026"}}),
       "DT_DOC não é uma data (ddmmaaaa): \"31022026\""},
      {"chave de dígito errado", 4,
       Linha(29, {{1, "C100"}, {5, "55"}, {6, "00"}, {9, sChaveErrada}}),
       "chave " + sChaveErrada + " inválida (A chave informada é inválida.)"},
      {"linha vazia", 2, "", "linha vazia"},
      {"sem a barra", 2, "0001|0|", "a linha não começa com \"|\""},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.sCaso);
    std::vector<std::string> linhas = Arquivo();
    // Replacing a line instead of removing it keeps the total at 14, so 9999 still agrees and
    // bCompleto stays true.
    linhas[caso.iLinha - 1] = caso.sLinha;
    const TEfdLida l = Ler(Texto(linhas), 4096);
    ASSERT_FALSE(l.sRecusa);
    // Exactly one error: when the C100 itself is the broken line, the C170 and C190 lines after it
    // must not add errors of their own.
    ASSERT_EQ(l.erros.size(), 1u);
    EXPECT_EQ(l.erros[0].iLinha, caso.iLinha);
    EXPECT_EQ(l.erros[0].sMotivo, caso.sMotivo);
    EXPECT_TRUE(l.bCompleto);  // the rest was read
  }
}

TEST(LeitorEfd, ArquivoIncompletoOuDeOutroTipo) {
  std::vector<std::string> semFim = Arquivo();
  semFim.pop_back();
  TEfdLida l = Ler(Texto(semFim), 100);
  EXPECT_FALSE(l.bCompleto);
  EXPECT_EQ(l.sIncompleto, "arquivo incompleto: sem o registro 9999");
  EXPECT_EQ(l.documentos.size(), 2u);  // what was there is kept

  std::vector<std::string> contagem = Arquivo();
  // Only the declared count changes, to 20, while the file still has 14 lines.
  contagem.back() = "|9999|20|";
  l = Ler(Texto(contagem), 100);
  EXPECT_EQ(l.sIncompleto, "arquivo incompleto: o registro 9999 diz 20 linhas e o arquivo tem 14");

  // Cut in the middle of a line: the last line is what there is.
  const std::string sTexto = Texto(Arquivo());
  // The text stops right before the C170 line, leaving the first four lines and no 9999.
  l = Ler(sTexto.substr(0, sTexto.find("|C170|")), 100);
  EXPECT_FALSE(l.bCompleto);

  std::vector<std::string> depois = Arquivo();
  // This line is also far too short for a C100, yet the one error expected is about its place
  // after 9999, not its fields.
  depois.push_back("|C100|");
  l = Ler(Texto(depois), 100);
  ASSERT_EQ(l.erros.size(), 1u);
  EXPECT_EQ(l.erros[0].sMotivo, "depois do registro 9999");

  // Another format, a known record that isn't 0000, no bytes at all and a lone BOM must all end in
  // the same refusal.
  for (const std::string& s : {std::string("%PDF-1.4\n"), std::string("|C100|1|\r\n"),
                               std::string(""), std::string("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(s);
    l = Ler(s, 3);
    // Stops here when there is no refusal, since the next check dereferences the optional.
    ASSERT_TRUE(l.sRecusa);
    EXPECT_EQ(*l.sRecusa,
              "não é um arquivo da EFD ICMS/IPI (a primeira linha não é o registro 0000)");
  }
}

}  // namespace
}  // namespace ordivax::efd
