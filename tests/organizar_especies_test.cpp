// CT-e, CT-e OS and MDF-e filed by their names, with their events, beside the NF-e: each kind its
// folder and endings, its key's model checked against what the name says.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "assinatura/cadeia_icp.h"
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

// The XMLs the run wrote, by their paths below the destination.
std::set<std::string> XmlsDoDestino(const std::filesystem::path& destino) {
  std::set<std::string> xmls;
  for (const auto& [sCaminho, sConteudo] : teste::Arvore(destino)) {
    if (sCaminho.ends_with(".xml")) {
      xmls.insert(sCaminho);
    }
  }
  return xmls;
}

// What the run did with each file, by its path below the source: "copiado -> ...", the reason...
std::map<std::string, std::string> SituacaoPorArquivo(const TResultadoOrganizacao& r,
                                                      const std::filesystem::path& origem) {
  std::map<std::string, std::string> situacoes;
  for (const std::string& l : teste::Situacoes(r, origem)) {
    const std::size_t i = l.find(": ");
    situacoes.emplace(l.substr(0, i), l.substr(i + 2));
  }
  return situacoes;
}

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
  const std::set<std::string> arvore = XmlsDoDestino(c.destino);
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

// The national NFS-e: its 50-character key by name (either form) or by content, its provider's
// folder (a person's "000" and CPF too), the key's month; its cancellation (by content only)
// beside it; no numbering check. Keys and contents that fail are refused with their reason.
TEST(OrganizarEspecies, NfseNacional) {
  teste::TCenarioOrganizacao c;
  const std::string kPrestador = "30977176000169";
  const std::string k1 = teste::ChaveNfse(kPrestador, "0000000006581", "2605");
  const std::string k2 = teste::ChaveNfse(kPrestador, "0000000006582", "2606");
  const std::string k3 = teste::ChaveNfse(kPrestador, "0000000006583", "2606");
  const std::string kPessoa = teste::ChaveNfse("00011144477735", "0000000000007", "2601", '1');
  std::string kDvErrado = k1;
  kDvErrado.back() = kDvErrado.back() == '9' ? '0' : static_cast<char>(kDvErrado.back() + 1);
  const auto nfse = [](const std::string& sChave) {
    teste::TNfse n;
    n.sChave = sChave;
    return teste::DocumentoNfse(n);
  };
  EscreverArquivo(c.origem / (k1 + "-nfse.xml"), nfse(k1));
  EscreverArquivo(c.origem / ("NFS" + k2 + ".XML"), nfse(k2));
  EscreverArquivo(c.origem / "servico.xml", nfse(k3));
  EscreverArquivo(c.origem / "cancelamento.xml", teste::EventoNfse(k3, "101101"));
  EscreverArquivo(c.origem / "pessoa.xml", nfse(kPessoa));
  // Refused: the check digit, 49 characters, an Id of another shape, a number that is not the
  // key's, a cancellation by another, the test environment, a bare DPS.
  EscreverArquivo(c.origem / (kDvErrado + "-nfse.xml"), nfse(kDvErrado));
  EscreverArquivo(c.origem / (k1.substr(0, 49) + "-nfse.xml"), "curta");
  teste::TNfse idCurto;
  idCurto.sChave = k1.substr(0, 49);
  EscreverArquivo(c.origem / "id-curto.xml", teste::DocumentoNfse(idCurto));
  teste::TNfse outroNumero;
  outroNumero.sChave = k2;
  outroNumero.sNumero = "6590";
  EscreverArquivo(c.origem / "outro-numero.xml", teste::DocumentoNfse(outroNumero));
  EscreverArquivo(c.origem / "cancelamento-alheio.xml",
                  teste::EventoNfse(k1, "101101", "12345678000195"));
  teste::TNfse homologacao;
  homologacao.sChave = k1;
  homologacao.sTpAmb = "2";
  EscreverArquivo(c.origem / "homologacao.xml", teste::DocumentoNfse(homologacao));
  EscreverArquivo(c.origem / "dps.xml",
                  "<DPS xmlns=\"http://www.sped.fazenda.gov.br/nfse\"><infDPS/></DPS>");
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.bConferencia = true;
  opcoes.bPorEmitente = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const std::set<std::string> arvore = XmlsDoDestino(c.destino);
  const std::string e = kPrestador + "/NFSe/";
  EXPECT_EQ(arvore, (std::set<std::string>{
                        e + "202605/" + k1 + "-nfse.xml",
                        e + "202606/" + k2 + "-nfse.xml",
                        e + "202606/" + k3 + "-nfse.xml",
                        e + "202606/" + k3 + "-eve-canc.xml",
                        "00011144477735/NFSe/202601/" + kPessoa + "-nfse.xml",
                    }));
  std::map<std::string, std::string> situacoes = SituacaoPorArquivo(r, c.origem);
  EXPECT_EQ(situacoes[kDvErrado + "-nfse.xml"],
            "chave inválida (A chave da NFS-e informada é inválida.)");
  EXPECT_EQ(situacoes[k1.substr(0, 49) + "-nfse.xml"],
            "não reconhecido (XML malformado na linha 1, coluna 1)");
  EXPECT_EQ(situacoes["id-curto.xml"],
            "chave inválida (A chave de acesso da NFS-e deve conter 50 caracteres.)");
  EXPECT_EQ(situacoes["outro-numero.xml"], "não reconhecido (chaves diferentes no XML)");
  EXPECT_EQ(situacoes["cancelamento-alheio.xml"], "não reconhecido (evento de outro autor)");
  EXPECT_EQ(situacoes["homologacao.xml"], "não reconhecido (documento de homologação)");
  EXPECT_EQ(situacoes["dps.xml"], "não reconhecido (sem protocolo de autorização)");
  // Numbers per municipality and system: no line of the numbering check is an NFS-e's.
  ASSERT_TRUE(r.conferencia);
  EXPECT_EQ(TextoConferencia(*r.conferencia).find(kPrestador), std::string::npos);
}

// For a company, an NFS-e is its own when it provided the service, received when it is the
// DPS's tomador.
TEST(OrganizarEspecies, NfseDaEmpresaPeloTomador) {
  teste::TCenarioOrganizacao c;
  const std::string kEmpresa = "11222333000181";
  const std::string kRecebida = teste::ChaveNfse("30977176000169", "0000000000001", "2605");
  const std::string kAlheia = teste::ChaveNfse("30977176000169", "0000000000002", "2605");
  const std::string kPropria = teste::ChaveNfse(kEmpresa, "0000000000003", "2605");
  teste::TNfse n;
  n.sChave = kRecebida;
  EscreverArquivo(c.origem / (kRecebida + "-nfse.xml"), teste::DocumentoNfse(n));
  n.sChave = kAlheia;
  n.sToma = "<toma><CPF>11144477735</CPF><xNome>Pessoa</xNome></toma>";
  EscreverArquivo(c.origem / (kAlheia + "-nfse.xml"), teste::DocumentoNfse(n));
  n.sChave = kPropria;
  EscreverArquivo(c.origem / "propria.xml", teste::DocumentoNfse(n));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.empresa = TEmpresa{kEmpresa, false};
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const std::set<std::string> arvore = XmlsDoDestino(c.destino);
  EXPECT_EQ(arvore, (std::set<std::string>{
                        kEmpresa + "/Recebidas/NFSe/202605/" + kRecebida + "-nfse.xml",
                        kEmpresa + "/NFSe/202605/" + kPropria + "-nfse.xml",
                    }));
  bool bAlheia = false;
  for (const std::string& l : teste::Situacoes(r, c.origem)) {
    bAlheia = bAlheia || l == kAlheia +
                                  "-nfse.xml: de outra empresa (emitente "
                                  "30.977.176/0001-69, tomador ***.444.777-**)";
  }
  EXPECT_TRUE(bAlheia) << testing::PrintToString(teste::Situacoes(r, c.origem));
}

// With the check asked for, a CT-e, a CT-e OS and an MDF-e (and their events) are filed when
// their issuer's signatures hold; a national NFS-e (and its cancellation) when the authority that
// generated it signed it, and not its provider; an unsigned one is not.
TEST(OrganizarEspecies, AssinaturasDasOutrasEspecies) {
  teste::TCenarioOrganizacao c;
  const auto assinado = [](const char* sNome) {
    return teste::LerArquivo(std::filesystem::path(ORDIVAX_ASSINADOS) / sNome);
  };
  const std::string kCte = "35260711222333000181570010000002011123456781";
  EscreverArquivo(c.origem / "frete.xml", assinado("cte.xml"));
  EscreverArquivo(c.origem / "passageiros.xml", assinado("cteos.xml"));
  EscreverArquivo(c.origem / "manifesto.xml", assinado("mdfe.xml"));
  EscreverArquivo(c.origem / "cancelado.xml", assinado("cte-cancelamento.xml"));
  EscreverArquivo(c.origem / "encerrado.xml", assinado("mdfe-encerramento.xml"));
  EscreverArquivo(c.origem / "servico-assinado.xml", assinado("nfse.xml"));
  EscreverArquivo(c.origem / "servico-cancelado.xml", assinado("nfse-cancelamento.xml"));
  EscreverArquivo(c.origem / "servico-do-proprio.xml", assinado("nfse-gerada-pelo-prestador.xml"));
  const std::string kSemAssinatura = ChaveDeTeste("07", kEmitente, "57", "001", 2);
  EscreverArquivo(c.origem / (kSemAssinatura + "-procCTe.xml"),
                  teste::DocumentoEspecie(teste::CTe(), kSemAssinatura));
  teste::TNfse nfse;
  nfse.sChave = teste::ChaveNfse();
  EscreverArquivo(c.origem / "servico.xml", teste::DocumentoNfse(nfse));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.bAssinaturas = true;
  opcoes.cadeia = CadeiaIcpCom({assinado("ac-raiz.pem"), assinado("ac-ca.pem")});
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 7u);
  std::map<std::string, std::string> situacoes = SituacaoPorArquivo(r, c.origem);
  for (const char* sNome : {"frete.xml", "passageiros.xml", "manifesto.xml", "cancelado.xml",
                            "encerrado.xml", "servico-assinado.xml", "servico-cancelado.xml"}) {
    EXPECT_TRUE(situacoes[sNome].starts_with("copiado")) << sNome << ": " << situacoes[sNome];
  }
  // (an empty Signature, as the fixture has it)
  EXPECT_EQ(situacoes[kSemAssinatura + "-procCTe.xml"],
            "assinatura inválida (assinatura fora do padrão: referência)");
  // (an empty Signature of the authority's, as the fixture has it)
  EXPECT_EQ(situacoes["servico.xml"],
            "assinatura inválida (assinatura de quem gerou a NFS-e inválida)");
  // A provider cannot generate its own note.
  EXPECT_EQ(situacoes["servico-do-proprio.xml"],
            "assinatura inválida (assinatura de quem gerou a NFS-e inválida)");
  std::set<std::string> arvore;
  for (const std::string& sCaminho : XmlsDoDestino(c.destino)) {
    arvore.insert(sCaminho.substr(sCaminho.find('/') + 1));  // below the issuer's folder
  }
  EXPECT_TRUE(arvore.contains("CTe/202607/" + kCte + "-cte.xml")) << testing::PrintToString(arvore);
  EXPECT_TRUE(arvore.contains("CTe/202607/" + kCte + "-eve-canc.xml"));
}

}  // namespace
}  // namespace ordivax
