// The notes workbook of a run: which documents give rows, where each is read from (the copy, or
// the source in a preview, a member of a .zip in place), what happens when a copy changed or
// went away since, and that a workbook that cannot be finished leaves nothing behind.
#include "organize/notas_execucao.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "tests/zip_de_teste.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::ChaveDeTeste;

const std::string kEmitente = "11222333000181";

// The CSV workbook's notes as column -> value, by key (the key column is ="...").
std::map<std::string, std::map<std::string, std::string>> NotasDoCsv(const fs::path& arquivo) {
  const std::string s = teste::LerArquivo(arquivo);
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> campos{""};
  bool bAspas = false;
  for (std::size_t i = 3; i < s.size(); ++i) {  // after the BOM
    const char c = s[i];
    if (bAspas) {
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        campos.back().push_back('"');
        ++i;
      } else if (c == '"') {
        bAspas = false;
      } else {
        campos.back().push_back(c);
      }
    } else if (c == '"') {
      bAspas = true;
    } else if (c == ';') {
      campos.emplace_back();
    } else if (c == '\r') {
      linhas.push_back(campos);
      campos = {""};
      ++i;  // the '\n'
    } else {
      campos.back().push_back(c);
    }
  }
  std::map<std::string, std::map<std::string, std::string>> notas;
  for (std::size_t l = 1; l < linhas.size(); ++l) {
    std::map<std::string, std::string>& nota = notas[linhas[l][0]];
    for (std::size_t c = 0; c < linhas[0].size() && c < linhas[l].size(); ++c) {
      nota[linhas[0][c]] = linhas[l][c];
    }
  }
  return notas;
}

std::string ComoTexto(const std::string& s) {
  return "=\"" + s + "\"";
}

TStatus Gravar(teste::TCenarioOrganizacao& c, const TResultadoOrganizacao& r,
               const fs::path& arquivo) {
  TOpcoesNotas opcoes;
  opcoes.sistema = &c.sistema;
  return GravarNotas(r, arquivo.native(), c.janela, opcoes);
}

TEST(NotasDaExecucao, UmaLinhaPorNotaComOsEventosDeQualquerLugar) {
  teste::TCenarioOrganizacao c;
  const std::string kA = ChaveDeTeste("07", kEmitente, "55", "001", 1);
  const std::string kB = ChaveDeTeste("07", kEmitente, "55", "001", 2);
  // The cancellation, recognised by content, is listed before its note.
  teste::EscreverArquivo(c.origem / "a" / "cancelamento.xml",
                         teste::EventoAutorizado(kB, "110111"));
  teste::EscreverArquivo(c.origem / "b" / (kA + "-procNFe.xml"), teste::NotaAutorizada(kA));
  teste::EscreverArquivo(c.origem / "b" / (kB + "-procNFe.xml"), teste::NotaAutorizada(kB, {}, 3));
  teste::EscreverArquivo(c.origem / "b" / (kA + "_110110_01-procEventoNFe.xml"),
                         teste::EventoAutorizado(kA, "110110"));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const fs::path arquivo = c.tmp.Caminho() / "notas.csv";
  ASSERT_TRUE(Gravar(c, r, arquivo).bOk);
  auto notas = NotasDoCsv(arquivo);
  ASSERT_EQ(notas.size(), 2u);
  EXPECT_EQ(notas[ComoTexto(kA)]["situacao"], "Autorizada");
  EXPECT_EQ(notas[ComoTexto(kA)]["cartas_correcao"], "1");
  EXPECT_EQ(notas[ComoTexto(kB)]["situacao"], "Cancelada");
  EXPECT_EQ(notas[ComoTexto(kB)]["cancelamento"], "11/07/2026 09:00:00");
  EXPECT_EQ(notas[ComoTexto(kA)]["arquivo"],
            (c.destino / kEmitente / "NFe" / "202607" / (kA + "-nfe.xml")).string());
  const std::string sItens = teste::LerArquivo(c.tmp.Caminho() / "notas-itens.csv");
  EXPECT_EQ(std::count(sItens.begin(), sItens.end(), '\n'), 1 + 1 + 3);  // header, A's, B's

  // A copy changed since is read as it is now; one removed keeps its row, with the reason.
  teste::EscreverArquivo(c.destino / kEmitente / "NFe" / "202607" / (kA + "-nfe.xml"),
                         teste::NotaAutorizada(kA, ChaveDeTeste("07", kEmitente, "55", "001", 9)));
  fs::remove(c.destino / kEmitente / "NFe" / "202607" / (kB + "-nfe.xml"));
  ASSERT_TRUE(Gravar(c, r, arquivo).bOk);
  notas = NotasDoCsv(arquivo);
  EXPECT_EQ(notas[ComoTexto(kA)]["situacao"], "Sem protocolo");
  EXPECT_EQ(notas[ComoTexto(kB)]["numero"], "2");  // from the key
  EXPECT_EQ(notas[ComoTexto(kB)]["observacao"].rfind("não foi possível ler a nota: ", 0), 0u)
      << notas[ComoTexto(kB)]["observacao"];
}

TEST(NotasDaExecucao, SimulacaoLeAsOrigensTambemDentroDoZip) {
  teste::TCenarioOrganizacao c;
  const std::string kA = ChaveDeTeste("07", kEmitente, "55", "001", 1);
  teste::TMembroDeTeste membro;
  membro.sNome = "notas/" + kA + "-procNFe.xml";
  membro.sConteudo = teste::NotaAutorizada(kA, {}, 2);
  teste::EscreverArquivo(c.origem / "lote.zip", teste::ZipDeTeste({membro}));
  TOpcoesOrganizacao opcoes;
  opcoes.bSimular = true;
  opcoes.bZip = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const fs::path arquivo = c.tmp.Caminho() / "notas.csv";
  ASSERT_TRUE(Gravar(c, r, arquivo).bOk);
  auto notas = NotasDoCsv(arquivo);
  ASSERT_EQ(notas.size(), 1u);
  // As the report shows a member: the archive's path, the separator, the path inside it.
  EXPECT_EQ(notas[ComoTexto(kA)]["arquivo"],
            (c.origem / "lote.zip" / "notas" / (kA + "-procNFe.xml")).string());
  EXPECT_EQ(notas[ComoTexto(kA)]["observacao"], "");
  EXPECT_EQ(notas[ComoTexto(kA)]["emitente_nome"], "EMPRESA DE TESTE LTDA");
  EXPECT_TRUE(fs::is_empty(c.destino));
}

TEST(NotasDaExecucao, PlanilhaQueNaoPodeSerConcluidaNaoDeixaNada) {
  for (const char* sNome : {"notas.xlsx", "notas.csv"}) {
    SCOPED_TRACE(sNome);
    teste::TCenarioOrganizacao c;
    const std::string kA = ChaveDeTeste("07", kEmitente, "55", "001", 1);
    teste::EscreverArquivo(c.origem / (kA + "-procNFe.xml"), teste::NotaAutorizada(kA));
    const fs::path arquivo = c.tmp.Caminho() / sNome;
    teste::EscreverArquivo(arquivo, "anterior");
    const TResultadoOrganizacao r = c.Organizar();
    c.sistema.sFalharGravacao = "notas";
    const TStatus status = Gravar(c, r, arquivo);
    EXPECT_FALSE(status.bOk);
    EXPECT_EQ(status.sErro, "falha simulada");
    EXPECT_EQ(teste::LerArquivo(arquivo), "anterior");  // the earlier one as it was
    for (const auto& e : fs::directory_iterator(c.tmp.Caminho())) {
      EXPECT_EQ(e.path().filename().string().find("ordivax-tmp"), std::string::npos) << e.path();
    }
    // And a folder that is not there is refused before a run.
    EXPECT_FALSE(TestarNotas((c.tmp.Caminho() / "nao" / sNome).native(), c.sistema).bOk);
  }
}

}  // namespace
}  // namespace ordivax
