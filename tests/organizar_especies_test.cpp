// CT-e, CT-e OS and MDF-e filed by their names, with their events, beside the NF-e: each kind its
// folder and endings, its key's model checked against what the name says.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "conferencia/conferencia.h"
#include "organize/notas_execucao.h"
#include "organize/organizar_arquivos.h"
#include "tests/apoio.h"
#include "tests/documentos_especies.h"

namespace ordivax {
namespace {

using teste::ChaveDeTeste;
using teste::EscreverArquivo;

const std::string kEmitente = "11222333000181";

TEST(OrganizarEspecies, CadaEspecieNaSuaPastaComOsSeusEventos) {
  teste::TCenarioOrganizacao c;
  const std::string kNFe = ChaveDeTeste("07", kEmitente, "55", "001", 1);
  const std::string kCte = ChaveDeTeste("07", kEmitente, "57", "001", 2);
  const std::string kCteOS = ChaveDeTeste("08", kEmitente, "67", "002", 3);
  const std::string kMdfe = ChaveDeTeste("07", kEmitente, "58", "001", 4);
  const std::string kModelo55 = ChaveDeTeste("07", kEmitente, "55", "001", 5);
  const std::map<std::string, std::string> arquivos = {
      {"a/" + kNFe + "-procNFe.xml", "nfe"},
      {"b/" + kCte + "-procCTe.xml", "cte"},
      {"b/" + kCte + "_110111_01-procEventoCTe.xml", "cancelamento do cte"},
      {"b/" + kCte + "_110110_01-procEventoCTe.XML", "carta do cte"},
      // Windows tools write the ending in capitals.
      {"c/" + kCteOS + "-CTEOS.XML", "cteos"},
      {"c/" + kCteOS + "_110111_01-procEventoCTe.xml", "cancelamento do cteos"},
      {"d/" + kMdfe + "-mdfe.xml", "mdfe"},
      {"d/" + kMdfe + "_110112_01-procEventoMDFe.xml", "encerramento"},
      {"d/" + kMdfe + "_110114_01-procEventoMDFe.xml", "condutor"},
      {"d/" + kMdfe + "_310620_01-procEventoMDFe.xml", "passagem"},
      // Refused: a model that is not the name's kind, an event whose type is not six digits,
      // a name with something between the key and the ending.
      {"e/" + kModelo55 + "-cte.xml", "nfe chamada de cte"},
      {"e/" + kCte + "_1101_01-procEventoCTe.xml", "tipo curto"},
      {"e/" + kCte + " (1)-cte.xml", "copia"},
  };
  for (const auto& [sNome, sConteudo] : arquivos) {
    EscreverArquivo(c.origem / sNome, sConteudo);
  }
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  const std::string e = kEmitente + "/";
  const std::map<std::string, std::string> esperado = {
      {e + "NFe/202607/" + kNFe + "-nfe.xml", "nfe"},
      {e + "CTe/202607/" + kCte + "-cte.xml", "cte"},
      {e + "CTe/202607/" + kCte + "-eve-canc.xml", "cancelamento do cte"},
      {e + "CTe/202607/" + kCte + "-eve-cce.xml", "carta do cte"},
      {e + "CTeOS/202608/" + kCteOS + "-cteos.xml", "cteos"},
      {e + "CTeOS/202608/" + kCteOS + "-eve-canc.xml", "cancelamento do cteos"},
      {e + "MDFe/202607/" + kMdfe + "-mdfe.xml", "mdfe"},
      {e + "MDFe/202607/" + kMdfe + "-eve-enc.xml", "encerramento"},
      {e + "MDFe/202607/" + kMdfe + "-eve-cond.xml", "condutor"},
      {e + "MDFe/202607/" + kMdfe + "-eve-310620.xml", "passagem"},
  };
  std::map<std::string, std::string> arvore;
  for (const auto& [sCaminho, sConteudo] : teste::Arvore(c.destino)) {
    if (sCaminho.ends_with(".xml")) {
      arvore.emplace(sCaminho, sConteudo);
    }
  }
  EXPECT_EQ(arvore, esperado);
  const std::vector<std::string> s = teste::Situacoes(r, c.origem);
  const auto situacao = [&](const std::string& sNome) {
    for (const std::string& l : s) {
      if (l.starts_with(sNome + ":")) {
        return l.substr(sNome.size() + 2);
      }
    }
    return std::string("(não listado)");
  };
  EXPECT_EQ(situacao("e/" + kModelo55 + "-cte.xml"), "chave inválida (Modelo 55 não é de CT-e.)");
  EXPECT_EQ(situacao("e/" + kCte + "_1101_01-procEventoCTe.xml"), "não reconhecido");
  EXPECT_EQ(situacao("e/" + kCte + " (1)-cte.xml"), "não reconhecido");
}

// The issuer's folder comes from the first recognised entry, whatever its kind; the numbering
// check counts a CT-e's cancellation in its series like an NF-e's.
TEST(OrganizarEspecies, PrimeiroReconhecidoEConferencia) {
  teste::TCenarioOrganizacao c;
  const std::string kCte1 = ChaveDeTeste("07", kEmitente, "57", "001", 1);
  const std::string kCte3 = ChaveDeTeste("07", kEmitente, "57", "001", 3);
  EscreverArquivo(c.origem / (kCte1 + "-cte.xml"), "1");
  EscreverArquivo(c.origem / (kCte3 + "-cte.xml"), "3");
  EscreverArquivo(c.origem / (kCte3 + "_110111_01-procEventoCTe.xml"), "3 cancelado");
  TOpcoesOrganizacao opcoes;
  opcoes.bConferencia = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  ASSERT_TRUE(r.conferencia);
  const std::string sConferencia = TextoConferencia(*r.conferencia);
  EXPECT_NE(
      sConferencia.find(";57;\"=\"\"001\"\"\";\"=\"\"000000002\"\"\";\"=\"\"000000002\"\"\";1;"
                        "faltando;202607;"),
      std::string::npos)
      << sConferencia;
  EXPECT_NE(
      sConferencia.find(";57;\"=\"\"001\"\"\";\"=\"\"000000003\"\"\";\"=\"\"000000003\"\"\";1;"
                        "canceladas;202607;"),
      std::string::npos)
      << sConferencia;
}

// By content, named anyhow: each family by its root and namespace, its events beside it.
TEST(OrganizarEspecies, PeloConteudo) {
  teste::TCenarioOrganizacao c;
  const std::string kCte = ChaveDeTeste("07", kEmitente, "57", "001", 2);
  const std::string kCteOS = ChaveDeTeste("07", kEmitente, "67", "001", 3);
  const std::string kMdfe = ChaveDeTeste("07", kEmitente, "58", "001", 4);
  EscreverArquivo(c.origem / "frete.xml", teste::DocumentoEspecie(teste::CTe(), kCte));
  EscreverArquivo(c.origem / "frete-cancelado.xml",
                  teste::EventoEspecie(teste::CTe(), kCte, "110111"));
  EscreverArquivo(c.origem / "passageiros.xml", teste::DocumentoEspecie(teste::CTeOS(), kCteOS));
  EscreverArquivo(c.origem / "manifesto.xml", teste::DocumentoEspecie(teste::MDFe(), kMdfe));
  EscreverArquivo(c.origem / "encerrado.xml", teste::EventoEspecie(teste::MDFe(), kMdfe, "110112"));
  // A CT-e's content under a key of model 55 is refused, never filed as an NF-e.
  const std::string kModelo55 = ChaveDeTeste("07", kEmitente, "55", "001", 5);
  EscreverArquivo(c.origem / "falso.xml", teste::DocumentoEspecie(teste::CTe(), kModelo55));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const std::string e = kEmitente + "/";
  std::map<std::string, std::string> arvore;
  for (const auto& [sCaminho, sConteudo] : teste::Arvore(c.destino)) {
    if (sCaminho.ends_with(".xml")) {
      arvore.emplace(sCaminho, sConteudo.substr(0, 0));
    }
  }
  EXPECT_EQ(arvore, (std::map<std::string, std::string>{
                        {e + "CTe/202607/" + kCte + "-cte.xml", ""},
                        {e + "CTe/202607/" + kCte + "-eve-canc.xml", ""},
                        {e + "CTeOS/202607/" + kCteOS + "-cteos.xml", ""},
                        {e + "MDFe/202607/" + kMdfe + "-mdfe.xml", ""},
                        {e + "MDFe/202607/" + kMdfe + "-eve-enc.xml", ""},
                    }));
  bool bRecusado = false;
  for (const std::string& l : teste::Situacoes(r, c.origem)) {
    bRecusado = bRecusado || l == "falso.xml: chave inválida (Modelo 55 não é de CT-e.)";
  }
  EXPECT_TRUE(bRecusado);
  // The notes' workbook lists NF-e and NFC-e only: a CT-e is no broken note.
  TOpcoesNotas opcoesNotas;
  opcoesNotas.sistema = &c.sistema;
  const std::filesystem::path planilha = c.tmp.Caminho() / "notas.csv";
  ASSERT_TRUE(GravarNotas(r, planilha.native(), c.janela, opcoesNotas).bOk);
  EXPECT_EQ(teste::NotasDoCsv(planilha).size(), 0u);
}

// For a company: a CT-e is its own when it issued it, received when it pays for it (the tomador,
// named by toma3 or carried by toma4), sent the goods or receives them; an MDF-e only when it
// issued it. By name and by content alike.
TEST(OrganizarEspecies, CteDaEmpresaPeloTomadorRemetenteOuDestinatario) {
  teste::TCenarioOrganizacao c;
  const std::string kEmpresa = "99888777000100";
  const std::string kOutra = "12345678000195";
  const auto parte = [](const std::string& sGrupo, const std::string& sCnpj) {
    return "<" + sGrupo + "><CNPJ>" + sCnpj + "</CNPJ><xNome>X</xNome></" + sGrupo + ">";
  };
  const auto cte = [&](std::uint32_t n, const std::string& sToma, const std::string& sPartes,
                       const std::string& sEmitente) {
    teste::TDocumentoEspecie d = teste::CTe();
    d.sToma = sToma;
    d.sPartes = sPartes;
    const std::string sChave = ChaveDeTeste("07", sEmitente, "57", "001", n);
    return std::pair(sChave, teste::DocumentoEspecie(d, sChave));
  };
  const std::string kToma3Dest = "<toma3><toma>3</toma></toma3>";
  const auto [k1, x1] =
      cte(1, kToma3Dest, parte("rem", kOutra) + parte("dest", kEmpresa), kEmitente);
  const auto [k2, x2] = cte(2, "<toma4><toma>4</toma><CNPJ>" + kEmpresa + "</CNPJ></toma4>",
                            parte("rem", kOutra) + parte("dest", kOutra), kEmitente);
  const auto [k3, x3] =
      cte(3, kToma3Dest, parte("rem", kEmpresa) + parte("dest", kOutra), kEmitente);
  const auto [k4, x4] = cte(4, kToma3Dest, parte("rem", kOutra) + parte("dest", kOutra), kEmitente);
  const auto [k5, x5] = cte(5, kToma3Dest, parte("rem", kOutra) + parte("dest", kOutra), kEmpresa);
  const std::string kMdfe = ChaveDeTeste("07", kEmitente, "58", "001", 6);
  EscreverArquivo(c.origem / (k1 + "-procCTe.xml"), x1);
  EscreverArquivo(c.origem / "toma4.xml", x2);  // by content
  EscreverArquivo(c.origem / (k3 + "-cte.xml"), x3);
  EscreverArquivo(c.origem / (k4 + "-cte.xml"), x4);
  EscreverArquivo(c.origem / (k5 + "-cte.xml"), x5);
  EscreverArquivo(c.origem / (kMdfe + "-mdfe.xml"), teste::DocumentoEspecie(teste::MDFe(), kMdfe));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.empresa = TEmpresa{kEmpresa, false};
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  std::set<std::string> arvore;
  for (const auto& [sCaminho, sConteudo] : teste::Arvore(c.destino)) {
    if (sCaminho.ends_with(".xml")) {
      arvore.insert(sCaminho);
    }
  }
  const std::string e = kEmpresa + "/";
  EXPECT_EQ(arvore, (std::set<std::string>{
                        e + "Recebidas/CTe/202607/" + k1 + "-cte.xml",
                        e + "Recebidas/CTe/202607/" + k2 + "-cte.xml",
                        e + "Recebidas/CTe/202607/" + k3 + "-cte.xml",
                        e + "CTe/202607/" + k5 + "-cte.xml",
                    }));
  std::set<std::string> recusados;
  for (const std::string& l : teste::Situacoes(r, c.origem)) {
    if (l.find("de outra empresa") != std::string::npos) {
      recusados.insert(l);
    }
  }
  EXPECT_EQ(recusados, (std::set<std::string>{
                           k4 + "-cte.xml: de outra empresa (emitente 11.222.333/0001-81, tomador "
                                "12.345.678/0001-95)",
                           kMdfe + "-mdfe.xml: de outra empresa (emitente 11.222.333/0001-81)"}));
}

// Their signatures' profile is not checked yet: with the check asked for, nothing unchecked
// is filed, by name or by content, and the reason says so.
TEST(OrganizarEspecies, AssinaturasAindaNaoConferidasNaoPassam) {
  teste::TCenarioOrganizacao c;
  const std::string kCte = ChaveDeTeste("07", kEmitente, "57", "001", 2);
  const std::string kMdfe = ChaveDeTeste("07", kEmitente, "58", "001", 4);
  EscreverArquivo(c.origem / (kCte + "-procCTe.xml"), teste::DocumentoEspecie(teste::CTe(), kCte));
  EscreverArquivo(c.origem / "manifesto.xml", teste::DocumentoEspecie(teste::MDFe(), kMdfe));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.bAssinaturas = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.Contar(TSituacao::AssinaturaInvalida), 2u);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 0u);
  for (const std::string& l : teste::Situacoes(r, c.origem)) {
    EXPECT_NE(l.find("assinatura inválida (assinatura de CT-e e MDF-e ainda não conferida)"),
              std::string::npos)
        << l;
  }
}

}  // namespace
}  // namespace ordivax
