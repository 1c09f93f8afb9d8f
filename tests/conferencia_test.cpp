// The check of the numbering: one table of folders, each with the lines its check must have.
#include "conferencia/conferencia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "organize/registro_organizacao.h"
#include "tests/apoio.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

// Every document built below belongs to this issuer, which is why Linhas can check the issuer of
// each line against it.
const std::string kEmitente = "11222333000181";

// A document of the folder: a note or a cancellation by its key, or an inutilização.
struct TDocumento {
  // Empty for an inutilização, whose numbers come from the range it carries; Linhas looks at that
  // range first, so bCancela has no effect when it is set.
  std::string sChave;
  bool bCancela = false;
  std::optional<TInutilizacaoXml> inutilizacao;
};

// Changing sCodigo alone gives another key for the same number, which is what a repetition needs.
TDocumento Nota(const std::string& sMes, std::uint32_t n, const std::string& sModelo = "55",
                const std::string& sCodigo = "12345678") {
  return {teste::ChaveDeTeste(sMes, kEmitente, sModelo, "001", n, sCodigo), false, std::nullopt};
}
TDocumento Cancelamento(const std::string& sMes, std::uint32_t n) {
  return {teste::ChaveDeTeste(sMes, kEmitente, "55", "001", n), true, std::nullopt};
}
// The year is fixed at 2026, as in the expected lines: iMes 8 shows up there as 202608.
TDocumento Inutilizacao(std::uint32_t iDe, std::uint32_t iAte, int iMes) {
  return {{}, false, TInutilizacaoXml{kEmitente, "55", "001", iDe, iAte, 2026, iMes}};
}

// The lines as "model serie de-ate situation month [keys]".
std::vector<std::string> Linhas(const std::vector<TDocumento>& documentos) {
  // Declared before the check, whose callback holds a reference to it and so needs it alive.
  TRegistroOrganizacao registro;
  for (const TDocumento& d : documentos) {
    // Each document, even an inutilização without a key, takes one file and one decision, so its
    // position in the list is also its index in the register. Skipping one here would make later
    // indexes point at the wrong entry.
    registro.arquivos.Acrescentar(CaminhoDeUtf8(d.sChave + "-procNFe.xml"));
    TDecisao decisao;
    decisao.tipo = TTipoDocumento::Nota;
    registro.decisoes.push_back(decisao);
  }
  // The callback turns an index given to AcrescentarChave back into the text of its key. The empty
  // issuer lets every issuer in.
  TConferencia conferencia([&registro](std::uint32_t i) { return registro.TrechoChave(i); }, u"");
  for (std::size_t i = 0; i < documentos.size(); ++i) {
    const TDocumento& d = documentos[i];
    if (d.inutilizacao) {
      conferencia.AcrescentarInutilizacao(*d.inutilizacao);
    } else {
      conferencia.AcrescentarChave(static_cast<std::uint32_t>(i), Utf8ParaUtf16(d.sChave),
                                   d.bCancela);
    }
  }
  std::vector<std::string> linhas;
  // The lines don't hold their texts: model, series, issuer and keys are asked of this result, so
  // it has to live through the loop.
  const TConferenciaFeita feita = conferencia.Concluir();
  for (const TLinhaConferencia& l : feita.linhas) {
    std::string s = std::string(feita.Modelo(l)) + " " + std::string(feita.Serie(l)) + " " +
                    std::to_string(l.iDe) + "-" + std::to_string(l.iAte) + " " +
                    std::string(TextoSituacaoNumero(l.situacao)) + " " + std::to_string(l.iMes);
    // Keys are parted by one space, so n keys hold n - 1 spaces: two keys give one space, and 1 +
    // 1 matches nQuantidade.
    if (l.situacao == TSituacaoNumero::Repetido) {
      s += " x" + std::to_string(l.nQuantidade);
      EXPECT_EQ(std::count(feita.Chaves(l).begin(), feita.Chaves(l).end(), ' ') + 1,
                static_cast<std::ptrdiff_t>(l.nQuantidade));
    }
    EXPECT_EQ(feita.Emitente(l), kEmitente);
    linhas.push_back(s);
  }
  return linhas;
}

// A range takes the month of its first number: notes 1 and 2 of July and 3 of August give one
// line, 1-3, dated 202607. What ends a gap may also be an inutilização: with 3-5 inutilized in
// August, the missing 2 falls in 202608. Cancelled numbers join in one range whether or not their
// note is there, and model 55 comes before 65 whatever the order of arrival.
TEST(Conferencia, SituacaoDeCadaNumero) {
  const struct {
    const char* sCaso;
    std::vector<TDocumento> documentos;
    std::vector<std::string> linhas;
  } casos[] = {
      {"sequência sem falhas, de dois meses",
       {Nota("07", 1), Nota("07", 2), Nota("08", 3)},
       {"55 001 1-3 emitidas 202607"}},
      // The gap is due in the month of the note that breaks the sequence.
      {"falta no começo de um mês",
       {Nota("07", 1), Nota("07", 2), Nota("08", 5), Nota("08", 6)},
       {"55 001 1-2 emitidas 202607", "55 001 3-4 faltando 202608", "55 001 5-6 emitidas 202608"}},
      {"cancelada sem a nota, e cancelada com ela",
       {Nota("07", 1), Cancelamento("07", 2), Nota("07", 3), Cancelamento("07", 3), Nota("07", 4)},
       {"55 001 1-1 emitidas 202607", "55 001 2-3 canceladas 202607",
        "55 001 4-4 emitidas 202607"}},
      {"inutilização cobrindo parte de uma falta",
       {Nota("07", 1), Inutilizacao(3, 5, 8), Nota("08", 10)},
       {"55 001 1-1 emitidas 202607", "55 001 2-2 faltando 202608",
        "55 001 3-5 inutilizadas 202608", "55 001 6-9 faltando 202608",
        "55 001 10-10 emitidas 202608"}},
      // Inutilized numbers widen the span; a note or a cancellation inside one counts first.
      {"inutilização que alarga a faixa e cobre uma nota",
       {Nota("07", 5), Inutilizacao(6, 9, 7), Nota("07", 8), Inutilizacao(1, 2, 7)},
       {"55 001 1-2 inutilizadas 202607", "55 001 3-4 faltando 202607",
        "55 001 5-5 emitidas 202607", "55 001 6-7 inutilizadas 202607",
        "55 001 8-8 emitidas 202607", "55 001 9-9 inutilizadas 202607"}},
      // The same number under another key: its own line after the range it belongs to; the
      // same key twice (a note and its copy, a note and its cancellation) is no repetition.
      {"número repetido",
       {Nota("07", 1), Nota("07", 2), Nota("08", 2, "55", "87654321"), Nota("07", 2),
        Nota("07", 3)},
       {"55 001 1-3 emitidas 202607", "55 001 2-2 repetido 202607 x2"}},
      {"NF-e e NFC-e do mesmo emitente e da mesma série",
       {Nota("07", 1), Nota("07", 3, "65"), Nota("07", 3), Nota("07", 1, "65")},
       {"55 001 1-1 emitidas 202607", "55 001 2-2 faltando 202607", "55 001 3-3 emitidas 202607",
        "65 001 1-1 emitidas 202607", "65 001 2-2 faltando 202607", "65 001 3-3 emitidas 202607"}},
      {"nada", {}, {}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Linhas(c.documentos), c.linhas) << c.sCaso;
  }
}

// Only the run's issuer, unless each has its folder; the summary counts numbers.
TEST(Conferencia, EmitenteETotais) {
  // Series 001 has 1 issued and 4 cancelled, which leaves 2 and 3 missing; series 002 has 7 under
  // two keys, one repeated number. The other issuer's lone 9 makes a third series but no gap,
  // since numbers before the first one seen don't count as missing.
  TRegistroOrganizacao registro;
  const std::vector<std::string> chaves = {
      teste::ChaveDeTeste("07", kEmitente, "55", "001", 1),
      teste::ChaveDeTeste("07", kEmitente, "55", "001", 4),
      teste::ChaveDeTeste("07", "12ABC34501DE35", "55", "001", 9),
      teste::ChaveDeTeste("07", kEmitente, "55", "002", 7),
      teste::ChaveDeTeste("07", kEmitente, "55", "002", 7, "87654321"),
  };
  for (const std::string& k : chaves) {
    registro.arquivos.Acrescentar(CaminhoDeUtf8(k + "-procNFe.xml"));
    TDecisao d;
    d.tipo = TTipoDocumento::Nota;
    registro.decisoes.push_back(d);
  }
  for (const std::u16string& sEmitente : {Utf8ParaUtf16(kEmitente), std::u16string()}) {
    TConferencia conferencia([&registro](std::uint32_t i) { return registro.TrechoChave(i); },
                             sEmitente);
    for (std::size_t i = 0; i < chaves.size(); ++i) {
      // Index 1 is number 4, entered as a cancellation whose note is absent; it still closes the
      // gap after 1.
      conferencia.AcrescentarChave(static_cast<std::uint32_t>(i), Utf8ParaUtf16(chaves[i]), i == 1);
    }
    const TConferenciaFeita feita = conferencia.Concluir();
    const bool bTodos = sEmitente.empty();
    EXPECT_EQ(feita.totais.nSeries, bTodos ? 3u : 2u);
    EXPECT_EQ(feita.totais.nFaltando, 2u);
    EXPECT_EQ(feita.totais.nCanceladas, 1u);
    EXPECT_EQ(feita.totais.nRepetidos, 1u);
    EXPECT_EQ(LinhaConferencia(feita.totais),
              bTodos ? "Conferência: 3 séries, 2 faltando, 1 cancelada, 1 repetido"
                     : "Conferência: 2 séries, 2 faltando, 1 cancelada, 1 repetido");
  }
}

TEST(Conferencia, ArquivoComoORelatorio) {
  // Filled by hand, so the text is checked apart from the logic that finds gaps and repetitions.
  TConferenciaFeita feita;
  // Issuer, model and series are joined in one string, 14 + 2 + 3 characters, and come out as
  // three columns.
  feita.series = {kEmitente + "55001"};
  feita.chaves = {"K1 K2"};
  // The number just before the situation selects the keys counting from 1: 1 gives "K1 K2", while
  // 0 leaves the column empty.
  feita.linhas = {
      {0, 3, 4, 202608, 2, 0, TSituacaoNumero::Faltando},
      {0, 7, 7, 202607, 2, 1, TSituacaoNumero::Repetido},
  };
  EXPECT_EQ(TextoConferencia(TConferenciaFeita{}),
            "\xEF\xBB\xBF"
            "emitente;modelo;serie;de;ate;quantidade;situacao;mes;chaves\r\n");
  // Issuer, series and numbers are written as ="..." with the quotes doubled for CSV, so a
  // spreadsheet keeps their leading zeros; 3 is padded to 000000003. The quantity is 2 in both
  // lines, once for the numbers 3 and 4 and once for two keys of number 7.
  EXPECT_EQ(TextoConferencia(feita),
            "\xEF\xBB\xBF"
            "emitente;modelo;serie;de;ate;quantidade;situacao;mes;chaves\r\n"
            "\"=\"\"11222333000181\"\"\";55;\"=\"\"001\"\"\";\"=\"\"000000003\"\"\";"
            "\"=\"\"000000004\"\"\";2;faltando;202608;\r\n"
            "\"=\"\"11222333000181\"\"\";55;\"=\"\"001\"\"\";\"=\"\"000000007\"\"\";"
            "\"=\"\"000000007\"\"\";2;repetido;202607;K1 K2\r\n");
}

}  // namespace
}  // namespace ordivax
