// The verdict of each document's signatures, on documents signed by xmlsec1 with certificates
// openssl made at build time (tests/assinaturas/gerar_assinados.py), and on variants made from
// them here: what must still verify and what must not. The same table runs on Linux and under
// Wine.
#include "assinatura/verificar_assinatura.h"

#include "assinatura/cadeia_icp.h"
#include "assinatura/estrutura_assinatura.h"
#include "conteudo/reconhecer_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ordivax {
namespace {

// Reads the file in binary mode, because text mode on Windows would turn CRLF into LF and the
// tests need the bytes as they were written. A file that cannot be opened gives an empty string
// and no failure here.
std::string Ler(const char* sNome) {
  std::ifstream f(std::filesystem::path(ORDIVAX_ASSINADOS) / sNome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// sDe replaced by sPara, once (every time with bTodas); the test fails when sDe is not there.
std::string Trocar(std::string s, const std::string& sDe, const std::string& sPara,
                   bool bTodas = false) {
  std::size_t i = s.find(sDe);
  // An expectation rather than an assertion, since a function that returns a value cannot use
  // ASSERT. The text then comes back unchanged, and without this failure a case could pass on a
  // document that was never altered.
  EXPECT_NE(i, std::string::npos) << sDe;
  while (i != std::string::npos) {
    s.replace(i, sDe.size(), sPara);
    // The search goes on after the inserted text, so a replacement that contains what it replaces,
    // such as "\n" by "\r\n", does not match itself for ever.
    i = bTodas ? s.find(sDe, i + sPara.size()) : std::string::npos;
  }
  return s;
}

// The key the run would read for each document, as the generator wrote them.
std::string Chave(const std::string& sNome) {
  std::ifstream f(std::filesystem::path(ORDIVAX_ASSINADOS) / "chaves.txt");
  std::string sArquivo;
  std::string sChave;
  // The file holds pairs separated by blanks, a document's name and then its key; the first pair
  // with the name wins.
  while (f >> sArquivo >> sChave) {
    if (sArquivo == sNome) {
      return sChave;
    }
  }
  // Marks the test as failed and goes on with an empty key, which the verifier takes as a run that
  // has no key.
  ADD_FAILURE() << "sem chave para " << sNome;
  return {};
}
const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

// The tests' hierarchy as a user's bundle adds it: the root (an anchor) and its authority.
std::shared_ptr<const TCadeiaIcp> CadeiaDeTeste() {
  // Both certificates are in the chain, so documents that carry only the signer's certificate can
  // be followed up to the root.
  return CadeiaIcpCom({Ler("ac-raiz.pem"), Ler("ac-ca.pem")});
}

// The base64 of a PEM certificate.
std::string Base64DoPem(const std::string& sPem) {
  const std::string kInicio = "-----BEGIN CERTIFICATE-----";
  const std::size_t i = sPem.find(kInicio) + kInicio.size();
  std::string s;
  // Takes what lies between the BEGIN and END lines and drops the line ends, leaving one unbroken
  // text that can be spliced into an X509Certificate element.
  for (const char c : sPem.substr(i, sPem.find("-----END") - i)) {
    if (c != '\n' && c != '\r') {
      s.push_back(c);
    }
  }
  return s;
}

// One document, the key the run has for it and the exact reason expected. Since the reason is
// compared whole, a document refused on other grounds than the intended one fails its case.
struct TCaso {
  const char* sCaso;
  std::string sXml;
  std::string sChave;
  std::string sMotivo;  // empty: valid
};

// Builds the table from a few signed files and edits of them. Edits that keep the meaning of the
// XML, such as attribute order, quote style, character references or line ends, must still verify,
// because a signature covers the canonical form and not the bytes of the file. Edits that touch
// signed content, the signature's structure or the protocol must be refused, each with its own
// reason. Trocar changes the first match unless told otherwise, so an edit of a tag that the note
// and the protocol both have lands in the note.
std::vector<TCaso> Casos() {
  const std::string kChave = Chave("nota.xml");
  const std::string sNota = Ler("nota.xml");
  // The start tag as the file has it, attribute order and quotes included: the case that reorders
  // the attributes must find this exact text.
  const std::string sInfNFe = "<infNFe versao=\"4.00\" Id=\"NFe" + kChave + "\">";
  const std::string sValor = "<SignatureValue>";
  // Ten characters into the base64 of the first SignatureValue, the one of the note's own
  // signature.
  const std::size_t iValor = sNota.find(sValor) + sValor.size() + 10;
  std::string sAssinaturaAlterada = sNota;
  // Choosing between 'A' and 'B' guarantees a real change while the text stays base64 of the same
  // length. The refusal then comes from the signature not matching, not from a value that cannot
  // be decoded.
  sAssinaturaAlterada[iValor] = sAssinaturaAlterada[iValor] == 'A' ? 'B' : 'A';
  // The protocol follows the note, so the last SignatureValue is SEFAZ's; the note's own signature
  // stays intact in this variant.
  const std::size_t iValorSefaz = sNota.rfind(sValor) + sValor.size() + 10;
  std::string sSefazAlterada = sNota;
  sSefazAlterada[iValorSefaz] = sSefazAlterada[iValorSefaz] == 'A' ? 'B' : 'A';
  const std::size_t iAssinatura = sNota.find("<Signature");
  // Cuts from the first Signature to its end tag, whose length is 12. SEFAZ's signature in the
  // protocol stays, and the case expects that it does not stand in for the missing one.
  const std::string sSemAssinatura =
      sNota.substr(0, iAssinatura) + sNota.substr(sNota.find("</Signature>") + 12);
  // A real key of another note. It serves twice: written into the protocol, which then speaks of
  // another note, and given as the run's key for an untouched document.
  const std::string sOutraChave = Chave("nota-sha256.xml");
  // The whole protocol element, its 10-character end tag included.
  const std::string sProtocolo =
      sNota.substr(sNota.find("<protNFe"), sNota.find("</protNFe>") + 10 - sNota.find("<protNFe"));
  // An invented protocol: the real one cut before its signature, closed again and given another
  // number. It is placed before the note, after the real protocol and inside the NFe, and the
  // reasons expected are about its place or its repetition, so it must be refused for being there
  // at all.
  std::string sProtocoloFalso = sProtocolo.substr(0, sProtocolo.find("<Signature")) + "</protNFe>";
  sProtocoloFalso = Trocar(sProtocoloFalso, "<nProt>135260000000001", "<nProt>999999999999999");
  // Seventy elements nested in one another, put between infProt and SEFAZ's signature. That case
  // also changes cStat from 100 to 302, and the document must be refused for its depth rather than
  // judged on a reading that left something out.
  std::string sFundo;
  for (int i = 0; i < 70; ++i) {
    sFundo += "<x>";
  }
  // Every element is closed again, so the document stays well formed and depth is the only thing
  // wrong with the block.
  for (int i = 0; i < 70; ++i) {
    sFundo += "</x>";
  }
  // The authority's certificate beside the signer's: it serves as an intermediate.
  const std::string sComAc = Trocar(
      sNota, "</X509Certificate>",
      "</X509Certificate><X509Certificate>" + Base64DoPem(Ler("ac-ca.pem")) + "</X509Certificate>");
  return {
      {"nota autorizada", sNota, kChave, ""},
      {"atributos em outra ordem, aspas simples",
       Trocar(sNota, sInfNFe, "<infNFe Id='NFe" + kChave + "' versao='4.00'>"), kChave, ""},
      {"caracteres em UTF-8 no lugar das referências",
       Trocar(Trocar(sNota, "&#xC7;", "Ç", true), "&#xDA;", "Ú", true), kChave, ""},
      {"CRLF", Trocar(sNota, "\n", "\r\n", true), kChave, ""},
      {"BOM", "\xEF\xBB\xBF" + sNota, kChave, ""},
      {"xmlns redundante num filho", Trocar(sNota, "<ide>", "<ide xmlns=\"" + kNs + "\">"), kChave,
       ""},
      {"xmlns:xsi no invólucro",
       Trocar(sNota, "<nfeProc xmlns=\"" + kNs + "\"",
              "<nfeProc xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"" + kNs +
                  "\""),
       kChave, ""},
      {"NFe sem xmlns próprio", Trocar(sNota, "<NFe xmlns=\"" + kNs + "\">", "<NFe>"), kChave, ""},
      {"SHA-256", Ler("nota-sha256.xml"), Chave("nota-sha256.xml"), ""},
      {"filial assinada com o certificado da matriz", Ler("nota-filial.xml"),
       Chave("nota-filial.xml"), ""},
      {"nota de pessoa física (e-CPF)", Ler("nota-pessoa.xml"), Chave("nota-pessoa.xml"), ""},
      {"nota sem protocolo", Ler("nota-sem-protocolo.xml"), kChave, ""},
      {"cancelamento", Ler("cancelamento.xml"), kChave, ""},
      {"inutilização", Ler("inutilizacao.xml"), Chave("inutilizacao.xml"), ""},

      {"valor alterado", Trocar(sNota, "<vNF>1234.50</vNF>", "<vNF>1234.51</vNF>"), kChave,
       "conteúdo alterado depois de assinado"},
      {"reindentada", Trocar(sNota, "<ide>", "<ide>\n  "), kChave,
       "conteúdo alterado depois de assinado"},
      {"um byte da assinatura alterado", sAssinaturaAlterada, kChave,
       "assinatura não confere com o certificado"},
      {"assinatura levada para um segundo infNFe",
       Trocar(sNota, "</NFe>", "</NFe><infNFe Id=\"NFe" + kChave + "\"/>"), kChave,
       "assinatura fora do padrão: segundo elemento assinado"},
      {"transformação a mais",
       Trocar(
           sNota, "</Transforms>",
           "<Transform Algorithm=\"http://www.w3.org/TR/1999/REC-xpath-19991116\"/></Transforms>"),
       kChave, "assinatura fora do padrão: transformações"},
      {"certificado de outro CNPJ", Ler("nota-outra-empresa.xml"), Chave("nota-outra-empresa.xml"),
       "certificado de outro CNPJ: 99888777 (o do emitente é 11222333)"},
      {"um PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", kChave, "não é XML"},
      {"outro XML", "<?xml version=\"1.0\"?><root/>", kChave, "não é documento fiscal"},
      {"sem assinatura", sSemAssinatura, kChave, "sem assinatura"},
      {"protocolo de outra nota", Trocar(sNota, "<chNFe>" + kChave, "<chNFe>" + sOutraChave),
       kChave, "protocolo não corresponde à nota"},
      {"assinatura da SEFAZ alterada", sSefazAlterada, kChave, "assinatura da SEFAZ inválida"},
      {"Id de outra chave", sNota, sOutraChave, "assinatura fora do padrão: Id diferente da chave"},
      {"Id curto demais, sem chave da execução",
       Trocar(Trocar(sNota, "Id=\"NFe" + kChave + "\"", "Id=\"NFe12\""), "URI=\"#NFe" + kChave,
              "URI=\"#NFe12"),
       "", "assinatura fora do padrão: Id diferente da chave"},
      {"a AC do certificado no KeyInfo também", sComAc, kChave, ""},

      // The CT-e's, the CT-e OS's and the MDF-e's, of the same profile under their names.
      {"CT-e", Ler("cte.xml"), Chave("cte.xml"), ""},
      {"CT-e OS", Ler("cteos.xml"), Chave("cteos.xml"), ""},
      {"MDF-e", Ler("mdfe.xml"), Chave("mdfe.xml"), ""},
      {"cancelamento do CT-e", Ler("cte-cancelamento.xml"), Chave("cte-cancelamento.xml"), ""},
      {"encerramento do MDF-e", Ler("mdfe-encerramento.xml"), Chave("mdfe-encerramento.xml"), ""},
      {"CT-e alterado", Trocar(Ler("cte.xml"), "TRANSPORTES DE TESTE", "TRANSPORTES DE TESTF"),
       Chave("cte.xml"), "conteúdo alterado depois de assinado"},
      {"CT-e de outro CNPJ", Ler("cte-outra-empresa.xml"), Chave("cte-outra-empresa.xml"),
       "certificado de outro CNPJ: 99888777 (o do emitente é 11222333)"},
      {"CT-e com o Id de NF-e",
       Trocar(Trocar(Ler("cte.xml"), "Id=\"CTe", "Id=\"NFe"), "URI=\"#CTe", "URI=\"#NFe"),
       Chave("cte.xml"), "assinatura fora do padrão: Id diferente da chave"},
      {"protocolo do MDF-e de outra chave",
       Trocar(Ler("mdfe.xml"), "<chMDFe>" + Chave("mdfe.xml"), "<chMDFe>" + Chave("cte.xml")),
       Chave("mdfe.xml"), "protocolo não corresponde à nota"},
      // The national NFS-e: the authority's signature over the note it generated, the
      // provider's over its DPS inside; its cancellation likewise.
      {"NFS-e", Ler("nfse.xml"), Chave("nfse.xml"), ""},
      {"NFS-e sem a chave da execução", Ler("nfse.xml"), "", ""},
      {"cancelamento da NFS-e", Ler("nfse-cancelamento.xml"), Chave("nfse-cancelamento.xml"), ""},
      {"NFS-e gerada pelo próprio prestador", Ler("nfse-gerada-pelo-prestador.xml"),
       Chave("nfse-gerada-pelo-prestador.xml"), "assinatura de quem gerou a NFS-e inválida"},
      {"DPS assinada por outro CNPJ", Ler("nfse-dps-de-outro.xml"), Chave("nfse-dps-de-outro.xml"),
       "certificado de outro CNPJ: 99888777 (o do emitente é 11222333)"},
      {"NFS-e sem a assinatura do prestador, gerada por qualquer um",
       Ler("nfse-dps-sem-assinatura.xml"), Chave("nfse-dps-sem-assinatura.xml"),
       "sem a assinatura do prestador na DPS: não há como confirmar quem gerou a NFS-e"},
      {"NFS-e com o valor alterado",
       Trocar(Ler("nfse.xml"), "<vLiq>2000.00</vLiq>", "<vLiq>2900.00</vLiq>"), Chave("nfse.xml"),
       "assinatura de quem gerou a NFS-e inválida"},
      {"DPS com o serviço alterado",
       Trocar(Ler("nfse.xml"), "Suporte t&#xE9;cnico", "Suporte t&#xE9;cnica"), Chave("nfse.xml"),
       "assinatura de quem gerou a NFS-e inválida"},
      {"NFS-e de outra chave", Ler("nfse.xml"), Chave("nfse-dps-de-outro.xml"),
       "assinatura fora do padrão: Id diferente da chave"},
      {"NFS-e sem a assinatura de quem a gerou",
       Ler("nfse.xml").substr(0, Ler("nfse.xml").rfind("<Signature xmlns")) + "</NFSe>",
       Chave("nfse.xml"), "sem a assinatura de quem gerou a NFS-e"},
      {"CT-e dentro de um invólucro de NF-e",
       Trocar(Trocar(Ler("cte.xml"), "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"",
                     "<nfeProc xmlns=\"" + kNs + "\""),
              "</cteProc>", "</nfeProc>"),
       Chave("cte.xml"), "não é documento fiscal"},

      // Who may sign.
      {"certificado autoassinado com o CNPJ do emitente", Ler("nota-autoassinada.xml"),
       Chave("nota-autoassinada.xml"), "certificado fora da ICP-Brasil: autoassinado"},
      {"AC que a cadeia não conhece", Ler("nota-ac-desconhecida.xml"),
       Chave("nota-ac-desconhecida.xml"),
       "certificado fora da ICP-Brasil: AC desconhecida (AC PIRATA) — atualize a cadeia"},
      {"chave de 768 bits", Ler("nota-chave-curta.xml"), Chave("nota-chave-curta.xml"),
       "chave de 768 bits"},
      {"nota de antes do certificado", Ler("nota-antes-do-certificado.xml"),
       Chave("nota-antes-do-certificado.xml"),
       "certificado vencido na data do documento (10/07/2015)"},
      {"certificado alterado", Ler("nota-certificado-alterado.xml"), kChave,
       "cadeia do certificado não confere"},
      {"protocolo assinado pelo próprio emitente", Ler("nota-protocolo-do-emitente.xml"),
       Chave("nota-protocolo-do-emitente.xml"), "assinatura da SEFAZ inválida"},
      {"cancelamento de outro autor", Ler("cancelamento-de-outro-autor.xml"), kChave,
       "evento de outro autor"},

      // One document, one reading of it.
      {"protocolo falso antes da nota", Trocar(sNota, "<NFe xmlns", sProtocoloFalso + "<NFe xmlns"),
       kChave, "assinatura fora do padrão: protocolo fora do lugar"},
      {"segundo protocolo depois", Trocar(sNota, "</nfeProc>", sProtocoloFalso + "</nfeProc>"),
       kChave, "assinatura fora do padrão: segundo protocolo"},
      {"protocolo dentro da NFe", Trocar(sNota, "</infNFe>", "</infNFe>" + sProtocoloFalso), kChave,
       "assinatura fora do padrão: protocolo fora do lugar"},
      {"assinatura da SEFAZ escondida além da profundidade",
       Trocar(Trocar(sNota, "</infProt>", "</infProt>" + sFundo), "<cStat>100", "<cStat>302"),
       kChave, "assinatura fora do padrão: aninhamento profundo demais"},
      {"Signature dentro do infNFe",
       Trocar(sNota, "</total>",
              "</total><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/>"),
       kChave, "assinatura fora do padrão: assinatura a mais"},
      {"segundo SignatureValue antes do verdadeiro",
       Trocar(sNota, "<SignatureValue>", "<SignatureValue>AAAA</SignatureValue><SignatureValue>"),
       kChave, "assinatura fora do padrão: SignedInfo, SignatureValue ou KeyInfo repetido"},
  };
}

TEST(VerificarAssinatura, VereditoDeCadaDocumento) {
  // One verifier serves the whole table, so whatever it keeps between calls is also put to the
  // test: no document may inherit the verdict of the one before.
  TVerificadorAssinaturas verificador(CadeiaDeTeste());
  for (const TCaso& c : Casos()) {
    SCOPED_TRACE(c.sCaso);
    const TVereditoAssinatura v = verificador.Verificar(c.sXml, c.sChave);
    // The reason comes first because it tells more when a case fails; the flag must then agree
    // with it, valid exactly when the reason is empty.
    EXPECT_EQ(v.sMotivo, c.sMotivo);
    EXPECT_EQ(v.bValida, c.sMotivo.empty());
    // The same verdict from what recognition's own reading gathered, as a run checks a document
    // recognised by its content.
    TLeituraAssinatura leitura;
    // Recognition fills the reading while it identifies the document. Texts it does not recognise,
    // such as the PDF, have no reading worth reusing and skip this comparison.
    if (ReconhecerXml(c.sXml, &leitura).documento) {
      EXPECT_EQ(verificador.Verificar(c.sXml, c.sChave, leitura).sMotivo, c.sMotivo);
    }
    // A reading that stopped halfway (where readers disagree on a document) is not trusted: the
    // document is read again.
    TLeituraAssinatura metade;
    // Half of the bytes leave the root element open, or hold no XML at all, so the reading cannot
    // reach its end.
    xml::LerXmlProprio(std::string_view(c.sXml).substr(0, c.sXml.size() / 2), metade);
    EXPECT_FALSE(metade.Lida());
    // The reason must equal the one from the whole text, which half a reading could not give: in a
    // signed note, for instance, the protocol comes near the end.
    EXPECT_EQ(verificador.Verificar(c.sXml, c.sChave, metade).sMotivo, c.sMotivo);
  }
}

}  // namespace
}  // namespace ordivax

namespace ordivax {
namespace {

// Without the tests' bundle the same real-looking note is refused: its root is no anchor, and
// only the intermediate it carries does not make one.
TEST(VerificarAssinatura, SemACadeiaDoUsuario) {
  // Built without a chain, the verifier has only the anchors it comes with. The reason names AC DE
  // TESTE, the issuer of the signer's certificate and the first authority it cannot find.
  TVerificadorAssinaturas embutida;
  EXPECT_EQ(embutida.Verificar(Ler("nota.xml"), Chave("nota.xml")).sMotivo,
            "certificado fora da ICP-Brasil: AC desconhecida (AC DE TESTE) — atualize a cadeia");
  // Adds the authority and the root beside the signer's certificate. KeyInfo is outside what the
  // signature covers, so the document's signature still matches and only the chain is in question.
  const std::string sComRaiz =
      Trocar(Ler("nota.xml"), "</X509Certificate>",
             "</X509Certificate><X509Certificate>" + Base64DoPem(Ler("ac-ca.pem")) +
                 "</X509Certificate><X509Certificate>" + Base64DoPem(Ler("ac-raiz.pem")) +
                 "</X509Certificate>");
  // The name in the reason moves up one step: the authority was found in the document, but the
  // root above it was not accepted from there. A document can supply intermediates, never its own
  // anchor.
  EXPECT_EQ(
      embutida.Verificar(sComRaiz, Chave("nota.xml")).sMotivo,
      "certificado fora da ICP-Brasil: AC desconhecida (AC RAIZ DE TESTE) — atualize a cadeia");
  // The root alone in the user's bundle: the authority then comes from the document.
  TVerificadorAssinaturas raiz(CadeiaIcpCom({Ler("ac-raiz.pem")}));
  // The opposite gap: the root is an anchor now, but this note carries only the signer's
  // certificate, so the authority between the two is missing.
  EXPECT_EQ(raiz.Verificar(Ler("nota.xml"), Chave("nota.xml")).sMotivo,
            "certificado fora da ICP-Brasil: AC desconhecida (AC DE TESTE) — atualize a cadeia");
  // Anchor from the bundle and intermediate from the document together complete the path; the copy
  // of the root inside the document does no harm.
  EXPECT_EQ(raiz.Verificar(sComRaiz, Chave("nota.xml")).sMotivo, "");
}

// Many distinct certificates: the checker keeps a bounded number and still judges each.
TEST(VerificarAssinatura, CertificadosDistintosSemLimiteDeMemoria) {
  TVerificadorAssinaturas verificador(CadeiaDeTeste());
  const std::string sNota = Ler("nota.xml");
  // Of the 600 rounds the first 500 each have a text of their own; the last 100 repeat the
  // earliest ones, which must get the same verdict whether the verifier still keeps them or not.
  for (int i = 0; i < 600; ++i) {
    // The same certificate written with other line breaks: another text, the same bytes.
    const std::size_t iCert =
        sNota.find("<X509Certificate>") + 17 + static_cast<std::size_t>(i % 500);
    // 17 is the length of the opening tag, so the line break falls between 0 and 499 characters
    // into the base64, where decoding ignores it.
    std::string s(sNota, 0, iCert);
    s.push_back('\n');
    s.append(sNota, iCert);
    // Stops at the first wrong verdict and prints its round, rather than repeating one failure
    // hundreds of times.
    ASSERT_TRUE(verificador.Verificar(s, Chave("nota.xml")).bValida) << i;
  }
}

}  // namespace
}  // namespace ordivax
