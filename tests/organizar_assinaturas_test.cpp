// The run that checks signatures: documents signed by xmlsec1 at build time
// (tests/assinaturas/gerar_assinados.py), recognised by name and by content, some altered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "assinatura/cadeia_icp.h"
#include "organize/notas_execucao.h"
#include "organize/organizar_arquivos.h"
#include "organize/resumo.h"
#include "tests/apoio.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::Arvore;
using teste::EscreverArquivo;
using teste::Situacoes;
using TCenario = teste::TCenarioOrganizacao;

std::string Assinado(const char* sNome) {
  std::ifstream f(fs::path(ORDIVAX_ASSINADOS) / sNome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

const std::string kChave = "35260711222333000181550010000001231123456786";

std::string Alterada() {
  std::string s = Assinado("nota.xml");
  const std::size_t i = s.find("<vNF>1234.50</vNF>");
  EXPECT_NE(i, std::string::npos);
  return s.replace(i, 18, "<vNF>1234.51</vNF>");
}

TOpcoesOrganizacao ComAssinaturas(bool bConteudo = true) {
  TOpcoesOrganizacao opcoes;
  opcoes.bAssinaturas = true;
  opcoes.bConteudo = bConteudo;
  // The tests' root and authority, as a user adds ITI's bundle.
  opcoes.cadeia = CadeiaIcpCom({Assinado("ac-raiz.pem"), Assinado("ac-ca.pem")});
  return opcoes;
}

// The workbook after a signature check: a filed note's signatures "válida", a refused one's the
// reason, with why it was not filed; a forged cancellation cancels nothing.
TEST(OrganizarAssinaturas, PlanilhaDizOQueFoiRecusado) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (kChave + "-procNFe.xml"), Assinado("nota.xml"));
  EscreverArquivo(c.origem / "b" / "autoassinada.xml", Assinado("nota-autoassinada.xml"));
  std::string sCancelamento = Assinado("cancelamento.xml");
  const std::size_t i = sCancelamento.find("<nSeqEvento>1</nSeqEvento>");
  ASSERT_NE(i, std::string::npos);
  EscreverArquivo(c.origem / "c" / "cancelamento.xml",
                  sCancelamento.replace(i, 26, "<nSeqEvento>2</nSeqEvento>"));
  const TResultadoOrganizacao r = c.Organizar(ComAssinaturas());
  const fs::path arquivo = c.tmp.Caminho() / "notas.csv";
  TOpcoesNotas opcoes;
  opcoes.sistema = &c.sistema;
  ASSERT_TRUE(GravarNotas(r, arquivo.native(), c.janela, opcoes).bOk);
  auto notas = teste::NotasDoCsv(arquivo);
  ASSERT_EQ(notas.size(), 2u);
  std::map<std::string, std::string>& boa = notas["=\"" + kChave + "\""];
  EXPECT_EQ(boa["organizacao"], "copiado");
  EXPECT_EQ(boa["assinatura"], "válida");
  EXPECT_EQ(boa["situacao"], "Autorizada");  // the altered cancellation was refused
  const std::string kAutoassinada = "35260711222333000181550010000001301123456780";
  std::map<std::string, std::string>& ruim = notas["=\"" + kAutoassinada + "\""];
  EXPECT_EQ(ruim["organizacao"], "assinatura inválida");
  EXPECT_FALSE(ruim["assinatura"].empty());
  EXPECT_NE(ruim["assinatura"], "válida");
  EXPECT_EQ(ruim["observacao"], "não organizada: assinatura inválida (" + ruim["assinatura"] + ")");
}

// Good documents are filed as ever; an altered one, by its name or its content, is not copied,
// says why, is counted like a failure and listed in the box. A preview says the same, and a
// second run checks the sources again, equal targets included.
TEST(OrganizarAssinaturas, OQueFalhaNaoEhCopiado) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (kChave + "-procNFe.xml"), Assinado("nota.xml"));
  EscreverArquivo(c.origem / "b" / "cancelamento.xml", Assinado("cancelamento.xml"));
  EscreverArquivo(c.origem / "b" / "inutilizacao.xml", Assinado("inutilizacao.xml"));
  EscreverArquivo(c.origem / "c" / ("NFe" + kChave + ".xml"), Alterada());
  EscreverArquivo(c.origem / "d" / (kChave + "-procNFe.xml"), "não é XML");
  const TResultadoOrganizacao r = c.Organizar(ComAssinaturas());
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  const std::vector<std::string> s = Situacoes(r, c.origem);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0], "a/" + kChave + "-procNFe.xml: copiado -> " + kChave + "-nfe.xml");
  EXPECT_EQ(s[1].substr(0, 36), "b/cancelamento.xml: copiado -> " + kChave.substr(0, 5));
  EXPECT_EQ(s[2].substr(0, 36), "b/inutilizacao.xml: copiado -> 35261");
  EXPECT_EQ(s[3],
            "c/NFe" + kChave + ".xml: assinatura inválida (conteúdo alterado depois de assinado)");
  EXPECT_EQ(s[4], "d/" + kChave + "-procNFe.xml: assinatura inválida (não é XML)");
  EXPECT_EQ(LinhaResumo(r),
            "5 listados: 3 copiados, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 2 com assinatura inválida, 0 falhas");
  EXPECT_NE(c.janela.UltimaMensagem().find(
                "NFe" + kChave + ".xml: assinatura inválida: conteúdo alterado depois de assinado"),
            std::string::npos)
      << c.janela.UltimaMensagem();
  // Refused documents did not fail: the status says what they are.
  EXPECT_EQ(c.janela.UltimoStatus(), "Organização concluída: 2 com assinatura inválida.");
  EXPECT_EQ(r.nFalhas, 0u);
  // Only the good note's copy, not the altered one over it.
  EXPECT_EQ(Arvore(c.destino).at("11222333000181/NFe/202607/" + kChave + "-nfe.xml"),
            Assinado("nota.xml"));

  TOpcoesOrganizacao previa = ComAssinaturas();
  previa.bSimular = true;
  const TResultadoOrganizacao p = c.Organizar(previa);
  EXPECT_EQ(p.Contar(TSituacao::AssinaturaInvalida), 2u);
  EXPECT_EQ(p.Contar(TSituacao::IgualAoExistente), 3u);
  // The copy is equal to its source, the source is what is checked.
  const TResultadoOrganizacao de_novo = c.Organizar(ComAssinaturas());
  EXPECT_EQ(de_novo.Contar(TSituacao::AssinaturaInvalida), 2u);
  EXPECT_EQ(de_novo.Contar(TSituacao::IgualAoExistente), 3u);
}

// A note in ISO-8859-1, as some issuers' systems write it (recognised by its name), is checked
// as what it is: its characters turned into UTF-8 give the canonical form that was signed.
TEST(OrganizarAssinaturas, NotaEmIso88591Confere) {
  std::string sUtf8 = Assinado("nota.xml");
  for (const auto& [sReferencia, sCaractere] :
       {std::pair<std::string, std::string>{"&#xC7;", "Ç"}, {"&#xDA;", "Ú"}, {"&#xC1;", "Á"}}) {
    for (std::size_t i = sUtf8.find(sReferencia); i != std::string::npos;
         i = sUtf8.find(sReferencia, i)) {
      sUtf8.replace(i, sReferencia.size(), sCaractere);
    }
  }
  // UTF-8 of Latin-1 characters: two bytes each, the first 0xC3.
  std::string sLatin1;
  for (std::size_t i = 0; i < sUtf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(sUtf8[i]);
    if (c == 0xC3) {
      sLatin1.push_back(static_cast<char>(0xC0 | (static_cast<unsigned char>(sUtf8[++i]) & 0x3F)));
    } else {
      sLatin1.push_back(static_cast<char>(c));
    }
  }
  const std::string sDeclaracao = "encoding=\"UTF-8\"";
  sLatin1.replace(sLatin1.find(sDeclaracao), sDeclaracao.size(), "encoding=\"ISO-8859-1\"");
  TCenario c;
  EscreverArquivo(c.origem / (kChave + "-procNFe.xml"), sLatin1);
  const TResultadoOrganizacao r = c.Organizar(ComAssinaturas(false));
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso) << Situacoes(r, c.origem)[0];
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 1u);
}

// What a forger makes is refused, and takes nothing out of the numbering: a note signed by a
// certificate of its own making, a cancellation another company signed, a note whose signer's
// authority the run was not told of (the box then says once how to add it).
TEST(OrganizarAssinaturas, FalsificacoesNaoContam) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / "autoassinada.xml", Assinado("nota-autoassinada.xml"));
  EscreverArquivo(c.origem / "b" / (kChave + "-procNFe.xml"), Assinado("nota.xml"));
  EscreverArquivo(c.origem / "b" / (kChave + "_110111_01-procEventoNFe.xml"),
                  Assinado("cancelamento-de-outro-autor.xml"));
  EscreverArquivo(c.origem / "c" / "pirata.xml", Assinado("nota-ac-desconhecida.xml"));
  EscreverArquivo(c.origem / "d" / "pirata-2.xml", Assinado("nota-ac-desconhecida.xml"));
  TOpcoesOrganizacao opcoes = ComAssinaturas();
  opcoes.bConferencia = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const std::vector<std::string> s = Situacoes(r, c.origem);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0],
            "a/autoassinada.xml: assinatura inválida (certificado fora da ICP-Brasil: "
            "autoassinado)");
  EXPECT_EQ(s[2], "b/" + kChave +
                      "_110111_01-procEventoNFe.xml: assinatura inválida (evento de "
                      "outro autor)");
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 1u);
  ASSERT_TRUE(r.conferencia);
  EXPECT_EQ(r.conferencia->totais.nCanceladas, 0u);
  const std::string sCaixa = c.janela.UltimaMensagem();
  const std::string sDica = "baixe do ITI o arquivo das ACs";
  EXPECT_NE(sCaixa.find(sDica), std::string::npos) << sCaixa;
  EXPECT_EQ(sCaixa.find(sDica), sCaixa.rfind(sDica));
}

// A correction letter named as a cancellation: read for its signature, it is filed as what its
// content is, the report says what the name said, and no number is taken out of use.
TEST(OrganizarAssinaturas, OConteudoVerificadoDecideOTipo) {
  TCenario c;
  EscreverArquivo(c.origem / (kChave + "_110111_01-procEventoNFe.xml"),
                  Assinado("carta-de-correcao.xml"));
  TOpcoesOrganizacao opcoes = ComAssinaturas(false);
  opcoes.bConferencia = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  ASSERT_EQ(Situacoes(r, c.origem),
            std::vector<std::string>{kChave +
                                     "_110111_01-procEventoNFe.xml: copiado (o nome dizia "
                                     "cancelamento) -> " +
                                     kChave + "-eve-cce.xml"});
  ASSERT_TRUE(r.conferencia);
  EXPECT_EQ(r.conferencia->totais.nCanceladas, 0u);
}

// Without the option nothing is checked: the altered note is filed as before.
TEST(OrganizarAssinaturas, SemAOpcaoNadaMuda) {
  TCenario c;
  EscreverArquivo(c.origem / "c" / (kChave + "-procNFe.xml"), Alterada());
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(LinhaResumo(r),
            "1 listado: 1 copiado, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 0 falhas");
}

}  // namespace
}  // namespace ordivax
