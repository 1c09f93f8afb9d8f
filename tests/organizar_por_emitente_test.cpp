// The run with a folder per issuer, inutilizações organized by content, and the check of the
// numbering handed over by the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "organize/organizar_arquivos.h"
#include "organize/relatorio.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::Arvore;
using teste::ChaveDeTeste;
using teste::EscreverArquivo;
using teste::Situacoes;
using TCenario = teste::TCenarioOrganizacao;

const std::string kCliente = "11222333000181";
const std::string kFornecedor = "12ABC34501DE35";  // alphanumeric
const std::string kPessoa = "00052998224725";      // a CPF where the CNPJ would stand

TOpcoesOrganizacao PorEmitente(bool bConteudo = false) {
  TOpcoesOrganizacao opcoes;
  opcoes.bPorEmitente = true;
  opcoes.bConteudo = bConteudo;
  opcoes.bConferencia = true;
  return opcoes;
}

std::vector<std::string> Caminhos(const fs::path& pasta) {
  std::vector<std::string> r;
  for (const auto& [s, conteudo] : Arvore(pasta)) {
    r.push_back(s);
  }
  return r;
}

// A client's folder: its own notes and its suppliers', a bad key listed first.
TEST(OrganizarPorEmitente, CadaArquivoNaPastaDoSeuEmitente) {
  TCenario c;
  const std::string kNota = ChaveDeTeste("07", kCliente, "55", "001", 1);
  const std::string kNotaFornecedor = ChaveDeTeste("07", kFornecedor, "55", "003", 77);
  const std::string kNfcePessoa = ChaveDeTeste("08", kPessoa, "65", "890", 5);
  std::string kRuim = ChaveDeTeste("07", kCliente, "55", "001", 2);
  kRuim.back() = kRuim.back() == '0' ? '1' : '0';
  EscreverArquivo(c.origem / "a" / (kRuim + "-procNFe.xml"), "chave ruim");
  EscreverArquivo(c.origem / "b" / (kNota + "-procNFe.xml"), "nota");
  EscreverArquivo(c.origem / "c" / (kNotaFornecedor + "-procNFe.xml"), "fornecedor");
  EscreverArquivo(c.origem / "c" / (kNotaFornecedor + "_110111_01-procEventoNFe.xml"), "canc");
  EscreverArquivo(c.origem / "d" / (kNfcePessoa + "-procNFe.xml"), "pessoa");
  // The same note of the supplier twice, with other bytes: numbered below its own issuer.
  EscreverArquivo(c.origem / "e" / (kNotaFornecedor + "-procNFe.xml"), "fornecedor v2");

  const TResultadoOrganizacao r = c.Organizar(PorEmitente());
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(Situacoes(r, c.origem)[0],
            "a/" + kRuim + "-procNFe.xml: chave inválida (A chave informada é inválida.)");
  // Both model folders below every issuer that receives a copy.
  EXPECT_EQ(Caminhos(c.destino),
            (std::vector<std::string>{
                kPessoa + "/NFCe/202608/" + kNfcePessoa + "-nfe.xml",
                kPessoa + "/NFe/",
                kCliente + "/NFCe/",
                kCliente + "/NFe/202607/" + kNota + "-nfe.xml",
                kFornecedor + "/NFCe/",
                kFornecedor + "/NFe/202607/" + kNotaFornecedor + "-eve-canc.xml",
                kFornecedor + "/NFe/202607/" + kNotaFornecedor + "-nfe-2.xml",
                kFornecedor + "/NFe/202607/" + kNotaFornecedor + "-nfe.xml",
            }));
  // The check of every issuer.
  ASSERT_TRUE(r.conferencia);
  EXPECT_EQ(r.conferencia->totais.nSeries, 3u);
  EXPECT_EQ(r.conferencia->totais.nCanceladas, 1u);

  // Again: nothing to write.
  c.sistema.nEscritas = 0;
  EXPECT_EQ(c.Organizar(PorEmitente()).Contar(TSituacao::IgualAoExistente), 5u);
  EXPECT_EQ(c.sistema.nEscritas, 0);
}

// Without the option, the first recognised file decides, as ever; with it, a bad first key stops
// nothing, and nothing recognised still stops the run.
TEST(OrganizarPorEmitente, PrimeiroReconhecidoNaoDecideNada) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / "leia-me.txt", "x");
  EXPECT_EQ(c.Organizar(PorEmitente()).fim, TFimOrganizacao::EmitenteInvalido);
  EXPECT_EQ(c.janela.UltimaMensagem(), "A chave de acesso deve conter 44 caracteres.");
  EscreverArquivo(c.origem / "b" / "curta-procNFe.xml", "x");
  const TResultadoOrganizacao r = c.Organizar(PorEmitente());
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(r.Contar(TSituacao::ChaveInvalida), 1u);
  EXPECT_TRUE(fs::is_empty(c.destino));
}

// An inutilização recognised by its content is organized like the other documents, named by its
// identifier, and counted in the check.
TEST(OrganizarPorEmitente, InutilizacaoOrganizadaEConferida) {
  for (const bool bPorEmitente : {false, true}) {
    SCOPED_TRACE(bPorEmitente ? "uma pasta por emitente" : "a pasta do emitente da execução");
    TCenario c;
    teste::TInutilizacaoDeTeste inut;
    inut.sEmitente = kFornecedor;
    inut.sModelo = "65";
    const std::string sId = teste::IdInutilizacao(inut);
    const std::string kNota = ChaveDeTeste("07", kCliente, "55", "001", 9);
    EscreverArquivo(c.origem / "a" / (kNota + "-procNFe.xml"), "nota");
    EscreverArquivo(c.origem / "b" / "inutilizacao.xml", teste::InutilizacaoAceita(inut));
    TOpcoesOrganizacao opcoes = PorEmitente(true);
    opcoes.bPorEmitente = bPorEmitente;
    const TResultadoOrganizacao r = c.Organizar(opcoes);
    const std::string sPasta = bPorEmitente ? kFornecedor : kCliente;
    EXPECT_EQ(Situacoes(r, c.origem)[1], "b/inutilizacao.xml: copiado -> " + sId + "-inu.xml");
    EXPECT_EQ(Arvore(c.destino).count(sPasta + "/NFCe/202607/" + sId + "-inu.xml"), 1u);
    EXPECT_NE(TextoRelatorio(*r.registro).find(";copiado;\"=\"\"" + sId + "\"\"\";"),
              std::string::npos);
    // The run's issuer is the client's: the supplier's range is in the check only when every
    // issuer is.
    ASSERT_TRUE(r.conferencia);
    EXPECT_EQ(r.conferencia->totais.nSeries, bPorEmitente ? 2u : 1u);
  }
}

// Without recognition by content an inutilização is a file like any other.
TEST(OrganizarPorEmitente, InutilizacaoSoPeloConteudo) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (ChaveDeTeste("07", kCliente, "55", "001", 1) + "-procNFe.xml"),
                  "nota");
  EscreverArquivo(c.origem / "b" / "inutilizacao.xml", teste::InutilizacaoAceita());
  const TResultadoOrganizacao r = c.Organizar(PorEmitente(false));
  EXPECT_EQ(Situacoes(r, c.origem)[1], "b/inutilizacao.xml: não reconhecido");
}

}  // namespace
}  // namespace ordivax
