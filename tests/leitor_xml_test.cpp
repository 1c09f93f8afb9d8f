// The reading of XML documents event by event, as the recogniser receives it. On Linux, where the
// reader is our own, a table of transcripts, the same as libxml2's, for well-formed documents and
// for each way of not being one (the bytes of every document there pass the checks the recogniser
// makes before any reading); on every platform, a receiver that stops and an error's position.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conteudo/bytes_xml.h"
#include "conteudo/leitor_xml.h"
#include "tests/transcricao_xml.h"
#ifndef _WIN32
#include "tests/leitor_xml_libxml2.h"
#endif

namespace ordivax::xml {
namespace {

#ifndef _WIN32
const std::vector<std::string> kMalformado{"malformado"};

struct TCaso {
  const char* sNome;
  std::string sDocumento;
  std::vector<std::string> eventos;
};

std::vector<TCaso> Casos() {
  const std::string kNs = "http://www.portalfiscal.inf.br/nfe";
  std::string sFundo;
  for (int i = 0; i < 100; ++i) {
    sFundo += "<e>";
  }
  for (int i = 0; i < 100; ++i) {
    sFundo += "</e>";
  }
  std::vector<std::string> fundo(100, "<{}e>");
  fundo.insert(fundo.end(), 100, "</>");
  return {
      {"uma nota",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"" + kNs +
           "\" versao=\"4.00\"><NFe><infNFe Id=\"NFe123\"><xMun>SÃO PAULO</xMun></infNFe>"
           "</NFe></nfeProc>",
       {"<{" + kNs + "}nfeProc versao=4.00>", "<{" + kNs + "}NFe>",
        "<{" + kNs + "}infNFe Id=NFe123>", "<{" + kNs + "}xMun>", "SÃO PAULO", "</>", "</>", "</>",
        "</>"}},
      {"prefixos",
       "<n:a xmlns:n=\"urn:x\"><n:b/><c/></n:a>",
       {"<{urn:x}a>", "<{urn:x}b>", "</>", "<{}c>", "</>", "</>"}},
      {"namespace padrão desfeito",
       "<a xmlns=\"urn:x\"><b xmlns=\"\"><c/></b><d/></a>",
       {"<{urn:x}a>", "<{}b>", "<{}c>", "</>", "</>", "<{urn:x}d>", "</>", "</>"}},
      {"referências",
       "<a Id=\"x&amp;y&#65;&#x42;\">&lt;1&gt; &quot;&apos; &#233;&#x1F600;</a>",
       {"<{}a Id=x&yAB>", "<1> \"' é\xF0\x9F\x98\x80", "</>"}},
      {"brancos de atributo normalizados",
       "<a Id=\"1\t2\n3\r\n4\" b=\"x&#10;y\"/>",
       {"<{}a Id=1 2 3 4 b=x\ny>", "</>"}},
      {"quebras de linha no texto", "<a>1\r\n2\r3\n</a>", {"<{}a>", "1\n2\n3\n", "</>"}},
      {"CDATA", "<a><![CDATA[<b>&amp;\r\n]]></a>", {"<{}a>", "<b>&amp;\n", "</>"}},
      {"comentários e instruções",
       "<?pi x?><!-- c --><a><!--x--><?p?>t<!---->u</a>\n<!-- fim --><?fim?>\n",
       {"<{}a>", "tu", "</>"}},
      {"espaços na marcação", "<a  Id = 'v' ></a >", {"<{}a Id=v>", "</>"}},
      {"marca de ordem dos bytes", "\xEF\xBB\xBF<a/>", {"<{}a>", "</>"}},
      {"nomes acentuados",
       "<ação x=\"ç\"><ç.-1/></ação>",
       {"<{}ação x=ç>", "<{}ç.-1>", "</>", "</>"}},
      {"prefixo xml", "<a xml:lang=\"pt\"/>", {"<{}a>", "</>"}},
      {"declaração completa",
       "<?xml version=\"1.0\" encoding='utf-8' standalone=\"yes\" ?><a/>",
       {"<{}a>", "</>"}},
      {"colchetes no texto", "<a>]] > x]</a>", {"<{}a>", "]] > x]", "</>"}},
      {"mesmo nome em namespaces diferentes",
       "<a xmlns:p=\"u1\" xmlns:q=\"u2\" p:x=\"1\" q:x=\"2\" x=\"3\"/>",
       {"<{}a x=3>", "</>"}},
      {"cem níveis", sFundo, fundo},
      // Not well-formed: an error on every platform.
      {"marca de fim trocada", "<a></b>", kMalformado},
      {"elemento não fechado", "<a><b></a>", kMalformado},
      {"fim antes de fechar", "<a><b/>", kMalformado},
      {"duas raízes", "<a/><b/>", kMalformado},
      {"texto antes da raiz", "x<a/>", kMalformado},
      {"texto depois da raiz", "<a/>x<!---->", kMalformado},
      {"referência ao caractere 0", "<a>&#0;</a>", kMalformado},
      {"referência a um substituto", "<a>&#xD800;</a>", kMalformado},
      {"referência além de U+10FFFF", "<a>&#x110000;</a>", kMalformado},
      {"'<' em atributo", "<a b=\"<\"/>", kMalformado},
      {"atributo repetido", "<a b=\"1\" b=\"2\"/>", kMalformado},
      {"atributo repetido no mesmo namespace",
       "<a xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/>", kMalformado},
      {"prefixo de elemento não declarado", "<p:a/>", kMalformado},
      {"prefixo de atributo não declarado", "<a p:b=\"1\"/>", kMalformado},
      {"dois pontos demais", "<a:b:c xmlns:a=\"u\"/>", kMalformado},
      {"prefixo vazio", "<:a/>", kMalformado},
      {"namespace vazio num prefixo", "<a xmlns:p=\"\"/>", kMalformado},
      {"prefixo xmlns declarado", "<a xmlns:xmlns=\"u\"/>", kMalformado},
      {"prefixo xml em outro namespace", "<a xmlns:xml=\"urn:x\"/>", kMalformado},
      {"']]>' no texto", "<a>]]></a>", kMalformado},
      {"'--' num comentário", "<a><!-- a -- b --></a>", kMalformado},
      {"comentário que termina em '-'", "<a><!-- a ---></a>", kMalformado},
      {"declaração XML no meio", "<a><?xml version=\"1.0\"?></a>", kMalformado},
      {"declaração XML depois de um branco", " <?xml version=\"1.0\"?><a/>", kMalformado},
      {"instrução com dois pontos", "<a><?p:q?></a>", kMalformado},
      {"atributos sem espaço", "<a b=\"1\"c=\"2\"/>", kMalformado},
      {"atributo sem valor", "<a b/>", kMalformado},
      {"valor sem aspas", "<a b=1/>", kMalformado},
      {"espaço depois de '<'", "< a/>", kMalformado},
      {"comentário sem fim", "<a><!-- a </a>", kMalformado},
      {"CDATA sem fim", "<a><![CDATA[ a </a>", kMalformado},
      {"declaração fora do lugar", "<a><!ELEMENT a ANY></a>", kMalformado},
      {"sem raiz", "<?xml version=\"1.0\"?><!-- só isto -->", kMalformado},
      {"nome começando por dígito", "<1a/>", kMalformado},
      {"parte local começando por dígito", "<n:0a xmlns:n=\"urn:x\"/>", kMalformado},
      {"parte local de atributo começando por '-'", "<a xmlns:n=\"urn:x\" n:-b=\"1\"/>",
       kMalformado},
      {"parte local começando por letra além do ASCII",
       "<n:ção xmlns:n=\"urn:x\"/>",
       {"<{urn:x}ção>", "</>"}},
  };
}

// The table pins our own reader. Windows reads with its XmlLite, which these tests meet under Wine
// as Wine's looser rewrite of it (text before the root, "&#0;", attributes with no space between
// them pass there), so the table is not its measure.
TEST(LeitorXml, TranscricaoDeCadaDocumento) {
  for (const TCaso& c : Casos()) {
    SCOPED_TRACE(c.sNome);
    ASSERT_FALSE(FalhaNosBytes(c.sDocumento)) << "os bytes do caso não passam na verificação";
    EXPECT_EQ(Transcrever(LerXml, c.sDocumento), c.eventos);
  }
}

// Our own reader and libxml2 read every document of the table the same way.
TEST(LeitorXml, IgualAoLibxml2) {
  for (const TCaso& c : Casos()) {
    SCOPED_TRACE(c.sNome);
    EXPECT_EQ(Transcrever(libxml2::LerXml, c.sDocumento), c.eventos);
  }
}
#endif

// A receiver that stops the reading ends it there, with no error, whatever follows.
TEST(LeitorXml, ReceptorQuePara) {
  class TParaNoSegundo final : public TReceptorXml {
   public:
    bool Inicio(std::string_view, std::string_view, const TAtributosXml&, TPosicaoXml) override {
      return ++n < 2;
    }
    bool Fim() override { return true; }
    bool Texto(std::string_view) override { return true; }
    bool Doctype() override { return false; }
    int n = 0;
  } receptor;
  EXPECT_FALSE(LerXml("<a><b/><c/></a> lixo", receptor));
  EXPECT_EQ(receptor.n, 2);
}

// An error says where it lies.
TEST(LeitorXml, ErroDizOnde) {
  TTranscricao transcricao;
  const std::optional<TErroXml> erro = LerXml("<a>\n  <b></c>\n</a>", transcricao);
  ASSERT_TRUE(erro);
  EXPECT_EQ(erro->posicao.iLinha, 2u);
  EXPECT_GT(erro->posicao.iColuna, 0u);
}

}  // namespace
}  // namespace ordivax::xml
