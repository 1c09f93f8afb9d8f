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

using teste::NotasDoCsv;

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

// A month copied into backup folders gives one row per key and its items once; copies of a key
// that differ give the row of the authorised one, which says how many files hold the key. A
// note the run did not file keeps its row, says what became of its file and why, and still says
// what it is to the company.
TEST(NotasDaExecucao, UmaLinhaPorChaveEOQueFoiFeitoDoArquivo) {
  teste::TCenarioOrganizacao c;
  const std::string kA = ChaveDeTeste("07", kEmitente, "55", "001", 1);
  const std::string kB = ChaveDeTeste("07", kEmitente, "55", "001", 2);
  const std::string kC = ChaveDeTeste("07", kEmitente, "55", "001", 3);
  for (int i = 0; i < 10; ++i) {
    teste::EscreverArquivo(c.origem / ("backup" + std::to_string(i)) / (kA + "-procNFe.xml"),
                           teste::NotaAutorizada(kA, {}, 2));
  }
  // B first without its own protocol, then authorised: both filed, under two names.
  teste::EscreverArquivo(c.origem / "a" / (kB + "-procNFe.xml"), teste::NotaAutorizada(kB, kA));
  teste::EscreverArquivo(c.origem / "b" / (kB + "-procNFe.xml"), teste::NotaAutorizada(kB));
  // C's name has a wrong check digit: refused, though its content is the company's note.
  std::string sNomeC = kC;
  sNomeC.back() = sNomeC.back() == '0' ? '1' : '0';
  teste::EscreverArquivo(c.origem / "c" / (sNomeC + "-procNFe.xml"), teste::NotaAutorizada(kC));
  TOpcoesOrganizacao opcoes;
  opcoes.empresa = TEmpresa{kEmitente, false};
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  const fs::path arquivo = c.tmp.Caminho() / "notas.csv";
  ASSERT_TRUE(Gravar(c, r, arquivo).bOk);
  const std::string sNotas = teste::LerArquivo(arquivo);
  EXPECT_EQ(std::count(sNotas.begin(), sNotas.end(), '\n'), 1 + 3) << sNotas;
  const std::string sItens = teste::LerArquivo(c.tmp.Caminho() / "notas-itens.csv");
  EXPECT_EQ(std::count(sItens.begin(), sItens.end(), '\n'), 1 + 2 + 1 + 1);
  auto notas = NotasDoCsv(arquivo);
  std::map<std::string, std::string>& a = notas[ComoTexto(kA)];
  EXPECT_EQ(a["organizacao"], "copiado");
  EXPECT_EQ(a["observacao"], "");  // ten copies of one document
  EXPECT_EQ(a["operacao"], "Emitida");
  std::map<std::string, std::string>& b = notas[ComoTexto(kB)];
  EXPECT_EQ(b["situacao"], "Autorizada");
  EXPECT_EQ(b["observacao"], "2 arquivos com esta chave");
  EXPECT_EQ(b["arquivo"],
            (c.destino / kEmitente / "NFe" / "202607" / (kB + "-nfe-2.xml")).string());
  std::map<std::string, std::string>& n = notas[ComoTexto(kC)];
  EXPECT_EQ(n["organizacao"], "chave inválida");
  EXPECT_EQ(n["operacao"], "Emitida");
  EXPECT_EQ(n["assinatura"], "");  // not checked
  EXPECT_EQ(n["observacao"].rfind("não organizada: chave inválida (", 0), 0u) << n["observacao"];
  EXPECT_NE(sItens.find(kC + "\"\"\";chave inválida;"), std::string::npos) << sItens;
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
