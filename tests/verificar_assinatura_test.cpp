// The verdict of each document's signatures, on documents signed by xmlsec1 with certificates
// openssl made at build time (tests/assinaturas/gerar_assinados.py), and on variants made from
// them here: what must still verify and what must not. The same table runs on Linux and under
// Wine.
#include "assinatura/verificar_assinatura.h"

#include "assinatura/estrutura_assinatura.h"
#include "conteudo/reconhecer_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ordivax {
namespace {

std::string Ler(const char* sNome) {
  std::ifstream f(std::filesystem::path(ORDIVAX_ASSINADOS) / sNome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// sDe replaced by sPara, once (every time with bTodas); the test fails when sDe is not there.
std::string Trocar(std::string s, const std::string& sDe, const std::string& sPara,
                   bool bTodas = false) {
  std::size_t i = s.find(sDe);
  EXPECT_NE(i, std::string::npos) << sDe;
  while (i != std::string::npos) {
    s.replace(i, sDe.size(), sPara);
    i = bTodas ? s.find(sDe, i + sPara.size()) : std::string::npos;
  }
  return s;
}

// The key the run would read for each document, as the generator wrote them.
std::string Chave(const std::string& sNome) {
  std::ifstream f(std::filesystem::path(ORDIVAX_ASSINADOS) / "chaves.txt");
  std::string sArquivo;
  std::string sChave;
  while (f >> sArquivo >> sChave) {
    if (sArquivo == sNome) {
      return sChave;
    }
  }
  ADD_FAILURE() << "sem chave para " << sNome;
  return {};
}
const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

struct TCaso {
  const char* sCaso;
  std::string sXml;
  std::string sChave;
  std::string sMotivo;  // empty: valid
};

std::vector<TCaso> Casos() {
  const std::string kChave = Chave("nota.xml");
  const std::string sNota = Ler("nota.xml");
  const std::string sInfNFe = "<infNFe versao=\"4.00\" Id=\"NFe" + kChave + "\">";
  const std::string sValor = "<SignatureValue>";
  const std::size_t iValor = sNota.find(sValor) + sValor.size() + 10;
  std::string sAssinaturaAlterada = sNota;
  sAssinaturaAlterada[iValor] = sAssinaturaAlterada[iValor] == 'A' ? 'B' : 'A';
  const std::size_t iValorSefaz = sNota.rfind(sValor) + sValor.size() + 10;
  std::string sSefazAlterada = sNota;
  sSefazAlterada[iValorSefaz] = sSefazAlterada[iValorSefaz] == 'A' ? 'B' : 'A';
  const std::size_t iAssinatura = sNota.find("<Signature");
  const std::string sSemAssinatura =
      sNota.substr(0, iAssinatura) + sNota.substr(sNota.find("</Signature>") + 12);
  const std::string sOutraChave = Chave("nota-sha256.xml");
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
       "certificado de outro CNPJ: 99888777"},
      {"sem assinatura", sSemAssinatura, kChave, "sem assinatura"},
      {"protocolo de outra nota", Trocar(sNota, "<chNFe>" + kChave, "<chNFe>" + sOutraChave),
       kChave, "protocolo não corresponde à nota"},
      {"assinatura da SEFAZ alterada", sSefazAlterada, kChave, "assinatura da SEFAZ inválida"},
      {"Id de outra chave", sNota, sOutraChave, "assinatura fora do padrão: Id diferente da chave"},
  };
}

TEST(VerificarAssinatura, VereditoDeCadaDocumento) {
  TVerificadorAssinaturas verificador;
  for (const TCaso& c : Casos()) {
    SCOPED_TRACE(c.sCaso);
    const TVereditoAssinatura v = verificador.Verificar(c.sXml, c.sChave);
    EXPECT_EQ(v.sMotivo, c.sMotivo);
    EXPECT_EQ(v.bValida, c.sMotivo.empty());
    // The same verdict from what recognition's own reading gathered, as a run checks a document
    // recognised by its content.
    TLeituraAssinatura leitura;
    if (ReconhecerXml(c.sXml, &leitura).documento) {
      EXPECT_EQ(verificador.Verificar(c.sXml, c.sChave, leitura).sMotivo, c.sMotivo);
    }
    // A reading that stopped halfway (where readers disagree on a document) is not trusted: the
    // document is read again.
    TLeituraAssinatura metade;
    xml::LerXmlProprio(std::string_view(c.sXml).substr(0, c.sXml.size() / 2), metade);
    EXPECT_FALSE(metade.Lida());
    EXPECT_EQ(verificador.Verificar(c.sXml, c.sChave, metade).sMotivo, c.sMotivo);
  }
}

}  // namespace
}  // namespace ordivax
