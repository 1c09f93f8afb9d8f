// The canonical form of a signed element: byte for byte what libxml2's xmlC14NExecute makes of
// the same subtree (on Linux, where the tests link it), and a few forms written out, which hold on
// every platform.
#include "assinatura/canonico.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include "tests/canonico_libxml2.h"
#endif

namespace ordivax {
namespace {

const std::string kNs = "http://www.portalfiscal.inf.br/nfe";
const std::string kDs = "http://www.w3.org/2000/09/xmldsig#";

// Canonizar returns an error text or nothing and hands the form out piece by piece. The sense is
// turned round here: an error gives an empty optional, and whatever was collected before it is
// dropped, so no test compares half a form.
std::optional<std::string> Nosso(const std::string& sXml, TPedidoCanonico pedido) {
  std::string s;
  if (const std::optional<std::string> sErro =
          Canonizar(sXml, pedido, [&](std::string_view b) { s += b; })) {
    return std::nullopt;
  }
  return s;
}

#ifndef _WIN32
struct TDocumento {
  const char* sCaso;
  std::string sXml;
};

// The Signature stands beside infNFe, not inside it, so leaving signatures out changes the form of
// NFe or of a wrapper but not that of infNFe. versao is written before Id, so even the plainest
// note needs its attributes sorted. When sDepois closes a wrapper, the caller must open that
// wrapper in front.
std::string Nota(const std::string& sAntes, const std::string& sInfNFe,
                 const std::string& sDepois = "") {
  return sAntes + "<NFe xmlns=\"" + kNs + "\"><infNFe versao=\"4.00\" Id=\"NFe1\">" + sInfNFe +
         "</infNFe><Signature xmlns=\"" + kDs +
         "\"><SignedInfo><Reference URI=\"#NFe1\"/></SignedInfo></Signature></NFe>" + sDepois;
}

// Each text must be well-formed. The loop over elements takes a refusal as the end of the
// document, so a malformed case would stop at element 0 with both sides refusing, and pass without
// comparing anything. A namespace value with a character such as "&" does not belong here either:
// the oracle answers "?" to it.
std::vector<TDocumento> Documentos() {
  const std::string sProc = "<nfeProc xmlns=\"" + kNs + "\" versao=\"4.00\">";
  return {
      {"nota simples", sProc + Nota("", "<ide><cUF>35</cUF></ide>", "</nfeProc>")},
      {"atributos fora de ordem, aspas simples",
       Nota("", "<det nItem='1' b=\"2\" a=\"1\"><prod/></det>")},
      {"referências, escapes e espaços",
       Nota("",
            "<xNome>A &amp; B &lt;C&gt; &#199;&#xC3;O \"x\" 'y' &#13;</xNome>"
            "<obs campo=\"a&#9;b&#10;c &lt; &amp; &quot; &#13;\">\n  t\t</obs>")},
      {"CRLF", Nota("", "<a>\r\n linha\r\n</a><b>\r</b>")},
      {"xmlns:xsi no invólucro",
       "<nfeProc xmlns=\"" + kNs +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" versao=\"4.00\">" +
           Nota("", "<ide/>", "</nfeProc>")},
      {"xmlns redundante num filho",
       Nota("", "<ide xmlns=\"" + kNs + "\"><x xmlns=\"" + kNs + "\"/></ide>")},
      {"default desfeito",
       Nota("", "<a xmlns=\"\"><b/><c xmlns=\"urn:c\"><d xmlns=\"\"/></c></a>")},
      {"prefixos", Nota("",
                        "<p:a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:z=\"1\" p:y=\"2\" x=\"3\">"
                        "<p:b xmlns:p=\"urn:p\"/><q:c xmlns:q=\"urn:outro\"/></p:a>")},
      {"comentário, instrução e CDATA",
       Nota("", "<!-- fora --><a><!-- c --><?pi  dados\r\n ?><![CDATA[<x> & ]]></a><?vazia?>")},
      {"xml:lang herdado", "<nfeProc xmlns=\"" + kNs +
                               "\" xml:lang=\"pt-BR\" xml:space=\"preserve\">" +
                               Nota("", "<a xml:lang=\"en\"/>", "</nfeProc>")},
      {"assinatura dentro",
       Nota("", "<a/><Signature xmlns=\"" + kDs + "\"><SignedInfo/></Signature><b/>")},
      // Content the document already writes in canonical form, and content one step from it.
      {"já canônico", Nota("",
                           "<ide><cUF>35</cUF><natOp>A &amp; B &lt;C&gt; \"x\" 'y'</natOp>"
                           "</ide><det nItem=\"1\"><prod a=\"&amp;&lt;&quot; > '\" b=\"\">"
                           "<xProd>AÇÃO ç</xProd></prod></det><total></total>")},
      {"comentário, instrução e CDATA juntos",
       Nota("", "<a>1<!--x--></a><b><?pi?></b><c><![CDATA[x<y]]></c><d><![CDATA[]]></d>")},
      {"marcas com brancos",
       Nota("", "<a>t</a ><b  c=\"1\"></b><d\nc=\"1\"></d><e c = \"1\"></e><f ></f>")},
      {"texto e valores a escapar",
       Nota("",
            "<a>1 > 0</a><b>&quot;&apos;&#65;</b><c d=\"&gt;&apos;\"></c><e f=\"a\tb\"></e>"
            "<g h=\"&#9;\"></g>")},
      {"atributos fora de ordem e vazio", Nota("", "<a b=\"1\" a=\"2\"></a><c/><d a=\"1\"/>")},
      {"Signature no namespace herdado",
       "<r xmlns=\"" + kDs + "\"><a><Signature><b>t</b></Signature><c>u</c></a></r>"},
      {"elemento assinado dentro e aninhamento fundo",
       Nota("",
            "<a><infNFe>x</infNFe></a>"
            "<n1><n2><n3><n4><n5><n6><n7><n8><n9><n10><n11><n12><n13><n14><n15><n16><n17>"
            "<n18>t</n18></n17></n16></n15></n14></n13></n12></n11></n10></n9></n8></n7>"
            "</n6></n5></n4></n3></n2></n1>")},
      {"ds: com prefixo", "<NFe xmlns=\"" + kNs +
                              "\"><infNFe Id=\"NFe1\"/><ds:Signature xmlns:ds=\"" + kDs +
                              "\"><ds:SignedInfo><ds:Reference URI=\"#NFe1\"/>"
                              "</ds:SignedInfo></ds:Signature></NFe>"},
  };
}

// Every element of every document, as libxml2 makes it.
TEST(Canonizar, IgualAoLibxml2EmCadaElemento) {
  for (const TDocumento& d : Documentos()) {
    // The index has no upper bound; the first refusal ends the loop. "nota simples" has eight
    // elements (nfeProc, NFe, infNFe, ide, cUF, Signature, SignedInfo, Reference), so 0 to 7 are
    // compared and 8 ends it.
    for (std::size_t i = 0;; ++i) {
      SCOPED_TRACE(std::string(d.sCaso) + ", elemento " + std::to_string(i));
      const std::optional<std::string> sNosso = Nosso(d.sXml, {i, true, std::nullopt});
      if (!sNosso) {
        // The oracle must refuse the same index. Otherwise an element that only our side refuses
        // would end the loop early and leave the rest unchecked.
        EXPECT_EQ(CanonicoLibxml2(d.sXml, i), "?");
        break;
      }
      // When the element asked for is itself a ds:Signature, it is still written with signatures
      // left out: the oracle recognises its apex before it looks for a Signature.
      EXPECT_EQ(*sNosso, CanonicoLibxml2(d.sXml, i));
      EXPECT_EQ(*Nosso(d.sXml, {i, false, std::nullopt}), CanonicoLibxml2(d.sXml, i, false));
    }
  }
}

// As the authority received it: the NFe alone, without the wrapper added after authorisation.
TEST(Canonizar, ComoRecebidoEhONFeSemOInvolucro) {
  // Here NFe is element 0 and infNFe is 1. Inside nfeProc they become 1 and 2, which is why index
  // 2 below is held against index 1 of this text.
  const std::string sNfe = Nota("", "<ide><cUF>35</cUF></ide>");
  const std::string sComXsi =
      "<nfeProc xmlns=\"" + kNs +
      "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" versao=\"4.00\">" + sNfe +
      "</nfeProc>";
  // The NFe without its own xmlns, which it took from nfeProc.
  std::string sSemXmlns = sComXsi;
  // The length covers the whole start tag: 12 characters up to the opening quote, the namespace,
  // then the closing quote and ">". The search cannot stop at nfeProc, whose tag begins otherwise.
  sSemXmlns.replace(sSemXmlns.find("<NFe xmlns=\"" + kNs + "\">"), 12 + kNs.size() + 2, "<NFe>");
  for (const std::string& s : {sComXsi, sSemXmlns}) {
    SCOPED_TRACE(s);
    // Canonical XML writes the namespaces in scope on the apex, so infNFe inside the wrapper
    // carries xmlns:xsi and cannot equal the form of the NFe alone.
    EXPECT_NE(*Nosso(s, {2, true, std::nullopt}), CanonicoLibxml2(sNfe, 1));
    // The last field names NFe (element 1) as the place where the outer context is cut. xmlns:xsi
    // goes, but the default namespace must stay even in the text where only nfeProc declares it.
    EXPECT_EQ(*Nosso(s, {2, true, 1}), CanonicoLibxml2(sNfe, 1));
  }
}
#endif

// Written out: these hold on every platform, whatever reader the others use.
TEST(Canonizar, FormasEscritas) {
  const std::string sDoc = "<nfeProc xmlns=\"" + kNs +
                           "\" xmlns:xsi=\"urn:xsi\"><NFe><infNFe Id=\"NFe1\" versao=\"4.00\">"
                           "<a b='2' a='1'>x &amp; y<c/></a></infNFe></NFe></nfeProc>";
  // One form shows several rules: inherited namespaces come before attributes, attributes are
  // sorted and take double quotes, "&amp;" stays escaped, and the empty c gets an end tag.
  EXPECT_EQ(*Nosso(sDoc, {2, true, std::nullopt}),
            "<infNFe xmlns=\"" + kNs +
                "\" xmlns:xsi=\"urn:xsi\" Id=\"NFe1\" versao=\"4.00\"><a a=\"1\" b=\"2\">x &amp; "
                "y<c></c></a></infNFe>");
  EXPECT_EQ(*Nosso(sDoc, {2, true, 1}),
            "<infNFe xmlns=\"" + kNs +
                "\" Id=\"NFe1\" versao=\"4.00\"><a a=\"1\" b=\"2\">x &amp; y<c></c></a></infNFe>");
  // A namespace's value is escaped as an attribute's (libxml2 writes it as stored: "&#38;").
  EXPECT_EQ(
      *Nosso("<resNFe xmlns=\"http://www.portalfiscal&amp;inf.br:ortalfisc/nfe\">Fe></resNFe>",
             {0, true, std::nullopt}),
      "<resNFe xmlns=\"http://www.portalfiscal&amp;inf.br:ortalfisc/nfe\">Fe&gt;</resNFe>");
  EXPECT_FALSE(Nosso(sDoc, {9, true, std::nullopt}));          // no such element
  // Element 1 does exist in the text, yet a broken document gives no form at all.
  EXPECT_FALSE(Nosso("<a><b></a>", {1, true, std::nullopt}));  // not well-formed
}

}  // namespace
}  // namespace ordivax
