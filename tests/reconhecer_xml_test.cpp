// One table of documents, run on every platform's parser with the same verdicts.
#include "conteudo/reconhecer_xml.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/documentos_especies.h"
#include "tests/documentos_nfe.h"

namespace ordivax {
namespace {

using teste::EventoAutorizado;
using teste::NotaAutorizada;

// Laid out as every NF-e key: state 35, year and month 2607, CNPJ 11222333000181, model 55, series
// 001, number 000000123, emission type 1, code 12345678 and check digit 6. kNFCe has model 65
// instead, and kOutra differs from this one only in its last digit, so a comparison that stopped
// short of the full 44 would miss it.
const std::string kNFe = "35260711222333000181550010000001231123456786";
const std::string kNFCe = "35260711222333000181650010000001231123456789";
const std::string kOutra = "35260711222333000181550010000001231123456780";
// Must match the documents' namespace letter for letter, because the cases below find and replace
// the xmlns attribute by this text.
const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

// Replaces the first occurrence only, which nested calls in the table depend on. When sDe is
// absent the expectation fails, so that a case cannot go on quietly with a document it never
// altered.
std::string Trocar(std::string s, const std::string& sDe, const std::string& sPara) {
  const auto i = s.find(sDe);
  EXPECT_NE(i, std::string::npos) << sDe;
  if (i != std::string::npos) {
    s.replace(i, sDe.size(), sPara);
  }
  return s;
}

// Replaces every occurrence, and unlike Trocar accepts finding none. The search resumes after the
// text just inserted: with "<" becoming "<nfe:", resuming at the same place would find the new "<"
// again and never end.
std::string TrocarTodos(std::string s, const std::string& sDe, const std::string& sPara) {
  for (auto i = s.find(sDe); i != std::string::npos; i = s.find(sDe, i + sPara.size())) {
    s.replace(i, sDe.size(), sPara);
  }
  return s;
}

// s without what runs from sDe to the end of sAte.
std::string Cortar(std::string s, const std::string& sDe, const std::string& sAte) {
  const auto i = s.find(sDe);
  // The end is searched from i onwards, so an earlier sAte is not taken. If i is npos this search
  // gives npos as well, and one test covers both failures.
  const auto j = s.find(sAte, i);
  EXPECT_TRUE(i != std::string::npos && j != std::string::npos) << sDe;
  // The count reaches past sAte, so both markers go too. If either is missing, s comes back whole
  // and the expectation above has already failed the test.
  return i == std::string::npos || j == std::string::npos ? s : s.erase(i, j + sAte.size() - i);
}

// The request of an inutilização alone, as the issuer's system sends it.
std::string PedidoDeInutilizacao() {
  const std::string s = teste::InutilizacaoAceita();
  const auto i = s.find("<inutNFe");
  // The 10 is the length of "</inutNFe>", so that the closing tag is included in the cut.
  const auto j = s.find("</inutNFe>") + 10;
  // Taken out of its parent, the element no longer inherits a namespace, so one is declared on it.
  // Without it the document would be refused as another type of XML and the case would not reach
  // the missing answer.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
         Trocar(s.substr(i, j - i), "<inutNFe ", "<inutNFe xmlns=\"" + kNs + "\" ");
}

// The note laid out one element per line, indented, as a person's editor would save it.
std::string Indentado(const std::string& s) {
  // Copies s character by character, adding a line break and two spaces per level before each tag.
  // "<?xml?><a><b>x</b></a>" becomes four lines: the declaration, <a>, an indented <b>x</b>, and
  // </a>. Text keeps its value, since nothing is inserted between it and its closing tag;
  // otherwise a key would gain blanks.
  std::string sSaida;
  int nNivel = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The very first "<" gets no line break, as nothing may come before an XML declaration. It is
    // not counted as a level either, which is right for a declaration.
    if (s[i] == '<' && i > 0) {
      const bool bFim = s[i + 1] == '/';
      if (bFim) {
        --nNivel;
      }
      if (bFim && s[i - 1] != '>') {
        sSaida += s[i];  // a closing tag after text stays on the text's line
        continue;
      }
      // The level can fall below zero when s starts at its root, which was never counted:
      // "<a></a>" closes at -1. Cast unclamped to std::size_t, that would ask for an enormous
      // string.
      sSaida += "\r\n" + std::string(static_cast<std::size_t>(std::max(nNivel, 0)) * 2, ' ');
      // Declarations, processing instructions, comments and CDATA have no closing tag to lower the
      // level again, so they do not raise it.
      if (!bFim && s[i + 1] != '?' && s[i + 1] != '!') {
        ++nNivel;
      }
    } else if (s[i] == '>' && i > 0 && s[i - 1] == '/') {
      // A self-closing tag was counted as an opening one at its "<", and this takes the level
      // back.
      --nNivel;
    }
    sSaida += s[i];
  }
  return sSaida;
}

// One row of the table: a document and its verdict. An empty documento means refusal, and then
// sMotivo is compared; otherwise sChave is, and the reason must be empty.
struct TCaso {
  std::string sNome;
  std::string sDocumento;
  std::optional<TDocumentoXml> documento;
  std::string sChave;   // when recognised
  std::string sMotivo;  // when not: the reason, or its beginning for malformed documents
};

// Builds the table by altering a few good documents, so that each row differs from a recognised
// one by the detail it names.
std::vector<TCaso> Casos() {
  const std::string sNota = NotaAutorizada(kNFe);
  // Everything after the declaration, from the root on. Rows that put something else first need
  // it, because a declaration is allowed only at the very start of a document.
  const std::string sCorpo = sNota.substr(sNota.find("?>") + 2);
  // The NFe element alone, up to where the protocol begins: what an issuer holds before
  // authorisation.
  const std::string sNFe =
      sNota.substr(sNota.find("<NFe "), sNota.find("<protNFe") - sNota.find("<NFe "));
  const std::string sCancelamento = EventoAutorizado(kNFe, "110111");
  // A hundred levels opened and none closed. The expected reason is another type of XML, not
  // malformed, so the depth limit has to stop the reading before the end of the text shows the
  // missing tags.
  std::string sProfundo = "<nfeProc xmlns=\"" + kNs + "\">";
  for (int i = 0; i < 100; ++i) {
    sProfundo += "<a>";
  }
  using D = TDocumentoXml;
  // Some rows depend on how they are built. For the prefix, "<" is replaced first, which leaves
  // closing tags as "<nfe:/", and the second replacement mends them. In the note of homologação
  // the inner call adds tpAmb 2 to ide, so the outer one finds the 1 further on, in the protocol.
  // The UTF-16 text gives its length, 6, because a C string would end at its first zero byte. The
  // oversized note has only blanks added, which XML allows after the root, so size alone refuses
  // it.
  return {
      {"nota", sNota, D::Nota, kNFe, ""},
      {"NFC-e", NotaAutorizada(kNFCe), D::Nota, kNFCe, ""},
      {"cancelamento", sCancelamento, D::Cancelamento, kNFe, ""},
      {"carta de correção", EventoAutorizado(kNFe, "110110", 2), D::Evento, kNFe, ""},
      {"manifestação", EventoAutorizado(kNFe, "210200"), D::Evento, kNFe, ""},
      // The recipient manifests itself; only the issuer cancels (a branch by its head office).
      {"manifestação do destinatário",
       Trocar(EventoAutorizado(kNFe, "210200"), "<CNPJ>11222333000181", "<CNPJ>99888777000166"),
       D::Evento, kNFe, ""},
      {"cancelamento pela matriz",
       Trocar(sCancelamento, "<CNPJ>11222333000181", "<CNPJ>11222333000262"), D::Cancelamento, kNFe,
       ""},
      {"cancelamento de outro autor",
       Trocar(sCancelamento, "<CNPJ>11222333000181", "<CNPJ>99888777000166"), std::nullopt, "",
       "evento de outro autor"},
      {"cancelamento por substituição de outro autor",
       Trocar(EventoAutorizado(kNFe, "110112"), "<CNPJ>11222333000181", "<CNPJ>99888777000166"),
       std::nullopt, "", "evento de outro autor"},
      {"com BOM", "\xEF\xBB\xBF" + sNota, D::Nota, kNFe, ""},
      {"sem declaração", sCorpo, D::Nota, kNFe, ""},
      {"linhas em branco antes da raiz, sem declaração", "\r\n\n  " + sCorpo, D::Nota, kNFe, ""},
      {"declaração em minúsculas", Trocar(sNota, "UTF-8", "utf-8"), D::Nota, kNFe, ""},
      {"comentários e instrução de processamento",
       "<?xml version=\"1.0\"?>\n<!-- gerado pelo emissor -->\n<?xml-stylesheet href=\"a.xsl\"?>" +
           Trocar(sCorpo, "<protNFe", "<!-- protocolo --><?emissor v2?><protNFe"),
       D::Nota, kNFe, ""},
      {"prefixo de namespace",
       TrocarTodos(TrocarTodos(TrocarTodos(sCorpo, "<", "<nfe:"), "<nfe:/", "</nfe:"),
                   "xmlns=", "xmlns:nfe="),
       D::Nota, kNFe, ""},
      {"indentado", Indentado(sNota), D::Nota, kNFe, ""},
      {"evento indentado", Indentado(sCancelamento), D::Cancelamento, kNFe, ""},
      {"evento sem retorno",
       sCancelamento.substr(0, sCancelamento.find("<retEvento")) + "</procEventoNFe>",
       D::Cancelamento, kNFe, ""},
      {"nota de produção com o ambiente", Trocar(sNota, "</ide>", "<tpAmb>1</tpAmb></ide>"),
       D::Nota, kNFe, ""},
      {"chave em CDATA", Trocar(sNota, "<chNFe>" + kNFe, "<chNFe><![CDATA[" + kNFe + "]]>"),
       D::Nota, kNFe, ""},
      // Not recognised, with the reason.
      {"NFe sem protocolo",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + sNFe,
       {},
       "",
       "sem protocolo de autorização"},
      {"nfeProc sem protNFe",
       sNota.substr(0, sNota.find("<protNFe")) + "</nfeProc>",
       {},
       "",
       "sem protocolo de autorização"},
      {"evento sem protocolo",
       "<evento xmlns=\"" + kNs + "\"><infEvento><chNFe>" + kNFe + "</chNFe></infEvento></evento>",
       {},
       "",
       "sem protocolo de autorização"},
      {"resumo de nota",
       "<resNFe xmlns=\"" + kNs + "\"><chNFe>" + kNFe + "</chNFe></resNFe>",
       {},
       "",
       "resumo, não o documento"},
      {"resumo de evento",
       "<resEvento xmlns=\"" + kNs + "\"><chNFe>" + kNFe + "</chNFe></resEvento>",
       {},
       "",
       "resumo, não o documento"},
      {"outro namespace",
       TrocarTodos(sNota, kNs, "http://example.com/nfe"),
       {},
       "",
       "XML de outro tipo"},
      {"sem namespace",
       TrocarTodos(sNota, " xmlns=\"" + kNs + "\"", ""),
       {},
       "",
       "XML de outro tipo"},
      {"outro XML",
       "<?xml version=\"1.0\"?><planilha><linha/></planilha>",
       {},
       "",
       "XML de outro tipo"},
      {"outra raiz do namespace",
       "<retConsSitNFe xmlns=\"" + kNs + "\"/>",
       {},
       "",
       "XML de outro tipo"},
      {"DOCTYPE",
       "<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY x \"y\">]>" + sCorpo,
       {},
       "",
       "XML de outro tipo"},
      {"DOCTYPE depois de comentário",
       "<!-- x --><!DOCTYPE nfeProc SYSTEM \"http://a/b.dtd\">" + sCorpo,
       {},
       "",
       "XML de outro tipo"},
      {"ISO-8859-1 declarado", Trocar(sNota, "UTF-8", "ISO-8859-1"), {}, "", "XML de outro tipo"},
      {"UTF-16 com BOM", std::string("\xFF\xFE<\0n\0", 6), {}, "", "XML de outro tipo"},
      {"aninhamento fundo demais", sProfundo, {}, "", "XML de outro tipo"},
      {"Id sem o prefixo", Trocar(sNota, "Id=\"NFe", "Id=\""), {}, "", "chave ausente no XML"},
      {"Id curto",
       Trocar(sNota, "Id=\"NFe" + kNFe, "Id=\"NFe" + kNFe.substr(1)),
       {},
       "",
       "chave ausente no XML"},
      {"Id ausente", Trocar(sNota, " Id=\"NFe" + kNFe + "\"", ""), {}, "", "chave ausente no XML"},
      {"protocolo sem chave",
       Trocar(sNota, "<chNFe>" + kNFe + "</chNFe>", ""),
       {},
       "",
       "chave ausente no XML"},
      {"nota fora do namespace",
       Trocar(sNota, "<NFe xmlns=\"" + kNs + "\">", "<NFe xmlns=\"\">"),
       {},
       "",
       "chave ausente no XML"},
      {"evento sem chave",
       Trocar(sCancelamento, "<chNFe>" + kNFe + "</chNFe>", ""),
       {},
       "",
       "chave ausente no XML"},
      // The authorities' test environment: no value for the Fisco, whatever the protocol says.
      {"nota de homologação",
       Trocar(Trocar(sNota, "</ide>", "<tpAmb>2</tpAmb></ide>"), "<tpAmb>1</tpAmb>",
              "<tpAmb>2</tpAmb>"),
       {},
       "",
       "documento de homologação"},
      {"protocolo de homologação",
       Trocar(sNota, "<tpAmb>1</tpAmb>", "<tpAmb>2</tpAmb>"),
       {},
       "",
       "documento de homologação"},
      {"chaves diferentes na nota",
       NotaAutorizada(kNFe, kOutra),
       {},
       "",
       "chaves diferentes no XML"},
      {"chaves diferentes no evento",
       EventoAutorizado(kNFe, "110111", 1, kOutra),
       {},
       "",
       "chaves diferentes no XML"},
      // Not well-formed: the reason says where.
      {"truncado", sNota.substr(0, sNota.size() / 2), {}, "", "XML malformado na linha 1"},
      {"truncado no fim", sNota.substr(0, sNota.size() - 3), {}, "", "XML malformado na linha"},
      {"linhas em branco antes da raiz, truncado",
       "\n\n" + sCorpo.substr(0, sCorpo.size() / 2),
       {},
       "",
       "XML malformado na linha 3, coluna "},
      // Malformed everywhere; where, Wine's reader does not say.
      {"linha em branco antes da declaração", "\n" + sNota, {}, "", "XML malformado"},
      {"truncado indentado", Indentado(sNota).substr(0, 900), {}, "", "XML malformado na linha"},
      {"duas raízes",
       sNota + "<nfeProc xmlns=\"" + kNs + "\"/>",
       {},
       "",
       "XML malformado na linha"},
      {"tag trocada", Trocar(sNota, "</protNFe>", "</protNfe>"), {}, "", "XML malformado na linha"},
      {"entidade desconhecida",
       Trocar(sNota, "&amp;", "&nbsp;"),
       {},
       "",
       "XML malformado na linha"},
      {"bytes que não são UTF-8",
       Trocar(sNota, "SÃO", "S\xC3O"),
       {},
       "",
       "XML malformado na linha"},
      {"U+FFFF, que não é caractere de XML",
       Trocar(sNota, "SÃO", "S\xEF\xBF\xBFO"),
       {},
       "",
       "XML malformado na linha"},
      {"vazio", "", {}, "", "XML malformado"},
      {"texto", "não é XML", {}, "", "XML malformado na linha"},
      {"grande demais",
       sNota + std::string(kMaximoXml, ' '),
       {},
       "",
       "arquivo grande demais para um XML de NF-e"},
  };
}

TEST(ReconhecerXml, VereditoDeCadaDocumento) {
  for (const TCaso& c : Casos()) {
    SCOPED_TRACE(c.sNome);
    const TReconhecimentoXml r = ReconhecerXml(c.sDocumento);
    // Compares optionals, so a document wrongly refused and one wrongly accepted both fail here,
    // with the reason printed.
    EXPECT_EQ(r.documento, c.documento) << r.sMotivo;
    if (c.documento) {
      EXPECT_EQ(r.sChave, c.sChave);
      EXPECT_EQ(r.sMotivo, "");
    } else {
      // Only the beginning is compared, because the position that follows differs between parsers
      // and depends on the document's length.
      EXPECT_EQ(r.sMotivo.substr(0, c.sMotivo.size()), c.sMotivo);
      // Rows that end exactly at "linha" leave the numbers open but still require a column. Those
      // expecting just "XML malformado" skip this, as the position may be absent there.
      if (c.sMotivo == "XML malformado na linha") {
        EXPECT_NE(r.sMotivo.find(", coluna "), std::string::npos) << r.sMotivo;
      }
    }
  }
}

// An event that takes its note's number out of use: the cancellation, and the NFC-e's
// cancellation by substitution, which keeps the kind (and the ending) of any other event.
TEST(ReconhecerXml, EventosQueCancelamANota) {
  const struct {
    std::string sTipo;
    TDocumentoXml documento;
    bool bCancela;
  } casos[] = {{"110111", TDocumentoXml::Cancelamento, true},
               {"110112", TDocumentoXml::Evento, true},
               {"110110", TDocumentoXml::Evento, false},
               {"210200", TDocumentoXml::Evento, false}};
  for (const auto& c : casos) {
    // The key and the builder are the same in all rows, so the verdict can come only from the
    // event's type code.
    const TReconhecimentoXml r = ReconhecerXml(EventoAutorizado(kNFe, c.sTipo));
    EXPECT_EQ(r.documento, c.documento) << c.sTipo;
    EXPECT_EQ(r.bCancelaNota, c.bCancela) << c.sTipo;
  }
}

// An inutilização counts only as accepted, in production, with its request, its answer and its
// identifier agreeing; the same verdicts on every platform.
TEST(ReconhecerXml, Inutilizacoes) {
  using teste::InutilizacaoAceita;
  using teste::TInutilizacaoDeTeste;
  // Starts from the accepted inutilização, lets mudar change it in place and returns the result,
  // so each row states only the fields in which it differs.
  const auto com = [](auto mudar) {
    TInutilizacaoDeTeste d;
    mudar(d);
    return d;
  };
  // One reason shared by several disagreements: the ranges of request and answer, the identifier,
  // an inverted range and a receipt date that cannot be read.
  const std::string kDivergente = "inutilização com dados divergentes";
  const struct {
    const char* sNome;
    std::string sDocumento;
    std::string sMotivo;  // empty: recognised
  } casos[] = {
      {"aceita", InutilizacaoAceita(), ""},
      {"de um CPF", InutilizacaoAceita(com([](auto& d) { d.sEmitente = "00052998224725"; })), ""},
      {"CNPJ alfanumérico",
       InutilizacaoAceita(com([](auto& d) { d.sEmitente = "12ABC34501DE35"; })), ""},
      {"NFC-e, série com zeros",
       InutilizacaoAceita(com([](auto& d) { d.sModelo = "65", d.sSerie = "007"; })), ""},
      {"não homologada", InutilizacaoAceita(com([](auto& d) { d.sCStat = "241"; })),
       "inutilização não homologada (cStat 241)"},
      {"de homologação", InutilizacaoAceita(com([](auto& d) { d.sTpAmb = "2"; })),
       "documento de homologação"},
      {"faixa diferente no retorno",
       InutilizacaoAceita(com([](auto& d) { d.sAteNoRetorno = "16"; })), kDivergente},
      {"identificador de outra faixa", InutilizacaoAceita(com([&](auto& d) {
         // The inner com builds a second inutilização ending at 99 just to take its identifier; d
         // keeps its own range, so only the identifier disagrees. "ID" is added because
         // IdInutilizacao returns the 41 characters without it.
         d.sId = "ID" + teste::IdInutilizacao(com([](auto& o) { o.sAte = "99"; }));
       })),
       kDivergente},
      {"faixa invertida", InutilizacaoAceita(com([](auto& d) { d.sDe = "20", d.sAte = "15"; })),
       kDivergente},
      {"recebimento sem data", InutilizacaoAceita(com([](auto& d) { d.sDhRecbto = "ontem"; })),
       kDivergente},
      {"sem o retorno", Cortar(InutilizacaoAceita(), "<retInutNFe", "</retInutNFe>"),
       "sem protocolo de autorização"},
      {"só o pedido", PedidoDeInutilizacao(), "sem protocolo de autorização"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sNome);
    const TReconhecimentoXml r = ReconhecerXml(c.sDocumento);
    // Reasons here are compared whole, unlike in the table above, since none of them carries a
    // position.
    if (!c.sMotivo.empty()) {
      EXPECT_FALSE(r.documento);
      EXPECT_EQ(r.sMotivo, c.sMotivo);
      continue;
    }
    // These two are assertions because the lines below dereference the optional; on failure they
    // leave the whole test, not just this row.
    ASSERT_EQ(r.documento, TDocumentoXml::Inutilizacao) << r.sMotivo;
    ASSERT_TRUE(r.inutilizacao);
    // State 2, year 2, issuer 14, model 2, series 3, first number 9 and last number 9 make 41. The
    // issuer therefore starts at position 4, and a CPF fills the same 14 places with zeros on its
    // left.
    EXPECT_EQ(r.sChave.size(), 41u);
    EXPECT_EQ(r.sChave.substr(4, 14), r.inutilizacao->sEmitente);
    // Year and month in one number: 2026 * 100 + 7 = 202607. The key holds only the year, as 26,
    // so the month has to come from elsewhere in the document.
    EXPECT_EQ(r.inutilizacao->iAno * 100 + r.inutilizacao->iMes, 202607);
  }
  const TReconhecimentoXml r = ReconhecerXml(InutilizacaoAceita());
  // Written out so that the layout is checked against a fixed text as well as against the helper
  // that builds the documents: 35, 26, 11222333000181, 55, 001, 000000010, 000000015.
  EXPECT_EQ(r.sChave, "35261122233300018155001000000010000000015");
  EXPECT_EQ(r.sChave, teste::IdInutilizacao());
  // The series stays text with its zeros, as in the key, while the two ends of the range are
  // numbers.
  EXPECT_EQ(r.inutilizacao->sSerie, "001");
  EXPECT_EQ(r.inutilizacao->iDe, 10u);
  EXPECT_EQ(r.inutilizacao->iAte, 15u);
}

// A key longer or stranger than 44 digits is still handed over whole enough for the validator to
// refuse it: recognition is not validation.
TEST(ReconhecerXml, ChaveDoEventoSemValidar) {
  const std::string sLonga(600, '9');
  const TReconhecimentoXml r = ReconhecerXml(EventoAutorizado(sLonga, "110110"));
  ASSERT_EQ(r.documento, TDocumentoXml::Evento);
  // Asks for more than 44 characters, not for all 600: a reader may limit what it keeps, but
  // cutting to exactly 44 would make a bad key look like one of the right length.
  EXPECT_GT(r.sChave.size(), 44u);
  // A key too short and with letters comes back unchanged, neither padded nor cleaned.
  EXPECT_EQ(ReconhecerXml(EventoAutorizado("3526071122233300018155ABC", "110110")).sChave,
            "3526071122233300018155ABC");
}

// A document cut anywhere is malformed, never accepted nor read forever (a parser was seen waiting
// for the rest of a truncated document without end).
TEST(ReconhecerXml, DocumentoCortadoEmQualquerPonto) {
  for (const std::string& sInteiro :
       {NotaAutorizada(kNFe), EventoAutorizado(kNFe, "110111"), Indentado(NotaAutorizada(kNFe))}) {
    // Starts at the empty document and stays below the full size, so even the longest piece lacks
    // at least the last character. Steps of three keep the number of parses down while still
    // cutting inside tags, attributes and text.
    for (std::size_t n = 0; n < sInteiro.size(); n += 3) {
      const TReconhecimentoXml r = ReconhecerXml(sInteiro.substr(0, n));
      ASSERT_FALSE(r.documento) << n;
      // The 14 is the length of "XML malformado". The position is left out, since it changes with
      // every cut. Assertions stop at the first failing length instead of reporting hundreds.
      ASSERT_EQ(r.sMotivo.substr(0, 14), "XML malformado") << n << ": " << r.sMotivo;
    }
  }
}

// CT-e, CT-e OS and MDF-e by their own roots and namespaces: authorised documents and
// registered events give their family and, for an event, its type; anything the NF-e's rules
// would refuse is refused the same, and a protocol that is no authorisation too.
TEST(ReconhecerXml, OutrasEspecies) {
  // The model after the CNPJ tells these keys apart: 57 for the CT-e, 67 for the CT-e OS and 58
  // for the MDF-e. The two CT-e cancellations below use the same builder and differ only in the
  // key, yet must give different families, so an event's family follows from its key.
  const std::string kCte = "35260711222333000181570010000000021123456788";
  const std::string kCteOS = "35260811222333000181670020000000031123456788";
  const std::string kMdfe = "35260711222333000181580010000000041123456786";
  struct TEspecieCaso {
    std::string sNome;
    std::string sXml;
    std::optional<TDocumentoXml> documento;
    // Refused rows fill in NFe, 0 and false only to reach sMotivo; the loop compares these three
    // fields just for recognised documents.
    TEspecie especie = TEspecie::NFe;
    // The event's type code as a number, and 0 for a document that is not an event.
    std::uint32_t iEvento = 0;
    bool bCancela = false;
    std::string sMotivo;
  };
  // Copies of a good document with one field changed, so that the environment or the protocol's
  // status is the sole cause of each refusal.
  teste::TDocumentoEspecie homologacao = teste::CTe();
  homologacao.sTpAmb = "2";
  teste::TDocumentoEspecie rejeitado = teste::MDFe();
  rejeitado.sCStat = "204";
  const std::string kNfse = teste::ChaveNfse();
  // A second NFS-e key, from another provider, put in the request of an event about kNfse so that
  // the two disagree.
  const std::string kNfseOutra = teste::ChaveNfse("30977176000169", "0000000006582");
  teste::TNfse nfse;
  nfse.sChave = kNfse;
  // The key says one provider, emit another.
  teste::TNfse outroPrestador = nfse;
  outroPrestador.sEmitente = "11222333000181";
  const std::vector<TEspecieCaso> casos = {
      {"CT-e", teste::DocumentoEspecie(teste::CTe(), kCte), TDocumentoXml::Nota, TEspecie::CTe, 0,
       false, ""},
      {"CT-e OS", teste::DocumentoEspecie(teste::CTeOS(), kCteOS), TDocumentoXml::Nota,
       TEspecie::CTeOS, 0, false, ""},
      {"MDF-e", teste::DocumentoEspecie(teste::MDFe(), kMdfe), TDocumentoXml::Nota, TEspecie::MDFe,
       0, false, ""},
      {"cancelamento do CT-e", teste::EventoEspecie(teste::CTe(), kCte, "110111"),
       TDocumentoXml::Cancelamento, TEspecie::CTe, 110111, true, ""},
      {"cancelamento do CT-e OS", teste::EventoEspecie(teste::CTe(), kCteOS, "110111"),
       TDocumentoXml::Cancelamento, TEspecie::CTeOS, 110111, true, ""},
      // The MDF-e's 110112 is its encerramento, which cancels nothing.
      {"encerramento", teste::EventoEspecie(teste::MDFe(), kMdfe, "110112"), TDocumentoXml::Evento,
       TEspecie::MDFe, 110112, false, ""},
      {"evento não registrado", teste::EventoEspecie(teste::MDFe(), kMdfe, "110114", "573"),
       std::nullopt, TEspecie::NFe, 0, false, "evento não registrado (cStat 573)"},
      {"homologação", teste::DocumentoEspecie(homologacao, kCte), std::nullopt, TEspecie::NFe, 0,
       false, "documento de homologação"},
      {"rejeitado", teste::DocumentoEspecie(rejeitado, kMdfe), std::nullopt, TEspecie::NFe, 0,
       false, "protocolo sem autorização (cStat 204)"},
      {"protocolo de outra chave", teste::DocumentoEspecie(teste::CTe(), kCte, kCteOS),
       std::nullopt, TEspecie::NFe, 0, false, "chaves diferentes no XML"},
      // The national NFS-e: generated, with no protocol; its events as the system registered
      // them, a cancellation by substitution cancelling too, one by the municipality not.
      {"NFS-e", teste::DocumentoNfse(nfse), TDocumentoXml::Nota, TEspecie::NFSe, 0, false, ""},
      {"cancelamento da NFS-e", teste::EventoNfse(kNfse, "101101"), TDocumentoXml::Cancelamento,
       TEspecie::NFSe, 101101, true, ""},
      {"substituição da NFS-e", teste::EventoNfse(kNfse, "105102"), TDocumentoXml::Cancelamento,
       TEspecie::NFSe, 105102, true, ""},
      {"cancelamento por ofício", teste::EventoNfse(kNfse, "305101", "41058050000100"),
       TDocumentoXml::Evento, TEspecie::NFSe, 305101, false, ""},
      {"pedido de outra chave", teste::EventoNfse(kNfse, "101101", "", kNfseOutra), std::nullopt,
       TEspecie::NFe, 0, false, "chaves diferentes no XML"},
      {"NFS-e de outro prestador", teste::DocumentoNfse(outroPrestador), std::nullopt,
       TEspecie::NFe, 0, false, "chaves diferentes no XML"},
  };
  for (const TEspecieCaso& caso : casos) {
    SCOPED_TRACE(caso.sNome);
    const TReconhecimentoXml r = ReconhecerXml(caso.sXml);
    EXPECT_EQ(r.documento, caso.documento) << r.sMotivo;
    if (caso.documento) {
      EXPECT_EQ(r.especie, caso.especie);
      EXPECT_EQ(r.iEvento, caso.iEvento);
      EXPECT_EQ(r.bCancelaNota, caso.bCancela);
      // The national NFS-e has a key of 50 characters; the other families keep the 44 of the NF-e.
      EXPECT_EQ(r.sChave.size(), caso.especie == TEspecie::NFSe ? 50u : 44u);
    } else {
      EXPECT_EQ(r.sMotivo, caso.sMotivo);
    }
  }
  // A CT-e's root in the NF-e's namespace is no CT-e, nor is an NF-e's inside a CT-e's.
  std::string sNoNamespaceErrado = teste::DocumentoEspecie(teste::CTe(), kCte);
  // The closing quote ties the match to the end of the namespace value, and both texts have 5
  // characters. The root's name stays a CT-e's and only its namespace changes. If nothing matched,
  // replace would throw std::out_of_range, so the check cannot pass on an unaltered document.
  sNoNamespaceErrado.replace(sNoNamespaceErrado.find("/cte\""), 5, "/nfe\"");
  EXPECT_EQ(ReconhecerXml(sNoNamespaceErrado).documento, std::nullopt);
}

}  // namespace
}  // namespace ordivax
