// A re-run over a tree its index knows: pairs that stand as recorded are settled as equal without
// reading either file; anything that moved (a source edited with its old time given back, a
// target changed or replaced behind the index's back, a time ahead of the clock, a file system
// without change times) is compared byte by byte as ever, and what differs is copied again. The
// index is a cache: missing, damaged, cut short or of another source it is set aside with one
// line and rebuilt; a preview reads it and writes nothing; it is never listed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "organize/indice_execucao.h"
#include "organize/organizar_arquivos.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::EscreverArquivo;
using teste::LerArquivo;
using TCenario = teste::TCenarioOrganizacao;

const std::string kNFe07 = "35260711222333000181550010000001231123456786";
const std::string kNFCe07 = "35260711222333000181650010000001231123456789";
const std::string kNFe08 = "35260811222333000181550010000004561123456787";

// What the index takes as settled was written at least a second before: the tests wait for the
// next second, as a real re-run a day later would find it.
void ProximoSegundo() {
  const auto agora = std::chrono::system_clock::now();
  const auto proximo = std::chrono::ceil<std::chrono::seconds>(agora);
  std::this_thread::sleep_until(proximo + std::chrono::milliseconds(20));
}

struct TCenarioIndice : TCenario {
  fs::path nota = origem / "a" / (kNFe07 + "-procNFe.xml");
  fs::path nfce = origem / "b" / (kNFCe07 + "-procNFe.xml");
  fs::path outra = origem / (kNFe08 + "-procNFe.xml");
  fs::path alvoNota = destino / "11222333000181" / "NFe" / "202607" / (kNFe07 + "-nfe.xml");
  fs::path indice = destino / ".ordivax" / "indice";

  TCenarioIndice() {
    EscreverArquivo(nota, "<nota>1</nota>");
    EscreverArquivo(nfce, "<nfce>2</nfce>");
    EscreverArquivo(outra, "<nota>3</nota>");
    EscreverArquivo(origem / "leia-me.txt", "x");
  }
  // A run, counting the byte comparisons it made.
  TResultadoOrganizacao Rodar(TOpcoesOrganizacao opcoes = {}) {
    sistema.nComparacoes = 0;
    return Organizar(opcoes);
  }
  // A first run, then a re-run once its copies are settled, which leaves the index whole.
  void Organizado() {
    Rodar();
    ProximoSegundo();
    Rodar();
  }
};

TEST(IndiceExecucao, ReexecucaoNaoLeOQueOIndiceConhece) {
  TCenarioIndice c;
  TResultadoOrganizacao r = c.Rodar();
  EXPECT_EQ(r.nCopiados, 3u);
  EXPECT_EQ(r.sIndice, "");  // a new destination: nothing to say
  ASSERT_TRUE(fs::is_regular_file(c.indice));
  // What was copied within the second the index was last written is not yet settled: compared
  // once more, and recorded again.
  ProximoSegundo();
  r = c.Rodar();
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 3u);
  EXPECT_EQ(c.sistema.nComparacoes, 3);
  r = c.Rodar();
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 3u);
  EXPECT_EQ(c.sistema.nComparacoes, 0);
  EXPECT_EQ(r.sIndice, "");
  // Nothing new to record: the index is not written again.
  const auto data = fs::last_write_time(c.indice);
  const std::string sIndice = LerArquivo(c.indice);
  r = c.Rodar();
  EXPECT_EQ(c.sistema.nComparacoes, 0);
  EXPECT_EQ(LerArquivo(c.indice), sIndice);
  EXPECT_EQ(fs::last_write_time(c.indice), data);
}

// The index is no document: not listed when the destination is the source itself (filed by
// name) or lies inside it.
TEST(IndiceExecucao, NuncaListado) {
  for (const bool bDentro : {false, true}) {
    SCOPED_TRACE(bDentro ? "destino dentro da origem" : "destino é a origem");
    TCenarioIndice c;
    const fs::path destino = bDentro ? c.origem / "organizado" : c.origem;
    fs::create_directories(destino);
    TOpcoesOrganizacao opcoes;
    opcoes.sistema = &c.sistema;
    opcoes.relogio = [] { return 2026; };
    teste::TJanelaGravadora janela;
    OrganizarArquivos(c.origem.native(), destino.native(), janela, opcoes);
    ASSERT_TRUE(fs::is_regular_file(destino / ".ordivax" / "indice"));
    ProximoSegundo();
    const TResultadoOrganizacao r =
        OrganizarArquivos(c.origem.native(), destino.native(), janela, opcoes);
    for (std::size_t i = 0; i < r.registro->arquivos.Count(); ++i) {
      const fs::path p(TCaminho(r.registro->arquivos[i]));
      EXPECT_NE(p.parent_path().filename(), ".ordivax") << p;
    }
    // Only the text file is no document, and, filed in place, the first run's copies.
    EXPECT_EQ(r.Contar(TSituacao::NaoReconhecido), bDentro ? 1u : 4u);
  }
}

TEST(IndiceExecucao, OQueMudouEhComparadoECopiado) {
  // Each change on a note of its own, all in one tree.
  struct TCaso {
    const char* sQue;
    void (*mudar)(const fs::path& origem, const fs::path& alvo);
    bool bCopiada;  // copied again: its target no longer holds its source's bytes
  };
  const TCaso casos[] = {
      // The same size, and its old modification time given back (touch -r).
      {"origem editada com a data de antes",
       [](const fs::path& origem, const fs::path&) {
         const auto data = fs::last_write_time(origem);
         EscreverArquivo(origem, "<nota>9</nota>");
         fs::last_write_time(origem, data);
       },
       true},
      {"destino editado por fora do índice",
       [](const fs::path&, const fs::path& alvo) {
         const auto data = fs::last_write_time(alvo);
         EscreverArquivo(alvo, "<nota>8</nota>");
         fs::last_write_time(alvo, data);
       },
       true},
      // Another file of the same size and time renamed over the target.
      {"destino substituído",
       [](const fs::path&, const fs::path& alvo) {
         const fs::path outro = alvo.parent_path() / "outro.tmp";
         EscreverArquivo(outro, "<nota>7</nota>");
         fs::last_write_time(outro, fs::last_write_time(alvo));
         fs::rename(outro, alvo);
       },
       true},
      // Written again with the same bytes and time: compared, found equal, nothing copied.
      {"origem regravada igual",
       [](const fs::path& origem, const fs::path&) {
         const std::string s = LerArquivo(origem);
         const auto data = fs::last_write_time(origem);
         EscreverArquivo(origem, s);
         fs::last_write_time(origem, data);
       },
       false},
  };
  TCenario c;
  std::vector<std::pair<fs::path, fs::path>> pares;
  for (std::uint32_t n = 0; n < std::size(casos); ++n) {
    const std::string sChave = teste::ChaveDeTeste("07", "11222333000181", "55", "001", 900 + n);
    pares.emplace_back(c.origem / (sChave + "-procNFe.xml"),
                       c.destino / "11222333000181" / "NFe" / "202607" / (sChave + "-nfe.xml"));
    EscreverArquivo(pares.back().first, "<nota>" + std::to_string(n) + "</nota>");
  }
  EscreverArquivo(c.origem / (kNFCe07 + "-procNFe.xml"), "<nfce>que fica</nfce>");
  const auto rodar = [&c] {
    c.sistema.nComparacoes = 0;
    return c.Organizar();
  };
  rodar();
  ProximoSegundo();
  rodar();
  for (std::size_t n = 0; n < std::size(casos); ++n) {
    casos[n].mudar(pares[n].first, pares[n].second);
  }
  TResultadoOrganizacao r = rodar();
  EXPECT_EQ(c.sistema.nComparacoes, 4);  // the four changed; the NFC-e stands as recorded
  for (std::size_t n = 0; n < std::size(casos); ++n) {
    SCOPED_TRACE(casos[n].sQue);
    EXPECT_EQ(LerArquivo(pares[n].second), LerArquivo(pares[n].first));
    const TCaminho sOrigem = pares[n].first.native();
    for (std::size_t i = 0; i < r.registro->arquivos.Count(); ++i) {
      if (TCaminho(r.registro->arquivos[i]) == sOrigem) {
        EXPECT_EQ(r.registro->decisoes[i].situacao,
                  casos[n].bCopiada ? TSituacao::Copiado : TSituacao::IgualAoExistente);
      }
    }
  }
  // Recorded again as they now are; written within the second they were recorded in, the next
  // re-run compares them once more, and the one after reads nothing.
  ProximoSegundo();
  rodar();
  EXPECT_EQ(c.sistema.nComparacoes, 4);
  rodar();
  EXPECT_EQ(c.sistema.nComparacoes, 0);
}

TEST(IndiceExecucao, NaDuvidaComparaSempre) {
  // A source dated ahead of the clock: never settled, so always compared.
  {
    TCenarioIndice c;
    fs::last_write_time(c.nota, fs::file_time_type::clock::now() + std::chrono::hours(48));
    c.Organizado();
    c.Rodar();
    EXPECT_EQ(c.sistema.nComparacoes, 1);
  }
  // A file system that keeps no change time: everything compared, nothing recorded.
  {
    TCenarioIndice c;
    c.sistema.bSemMudanca = true;
    c.Organizado();
    const TResultadoOrganizacao r = c.Rodar();
    EXPECT_EQ(c.sistema.nComparacoes, 3);
    EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 3u);
    EXPECT_FALSE(fs::exists(c.indice));
  }
}

TEST(IndiceExecucao, IndiceQueNaoServeEhRefeito) {
  struct TCaso {
    const char* sQue;
    void (*estragar)(const fs::path&);
    const char* sLinha;
  };
  const TCaso casos[] = {
      {"apagado", [](const fs::path& p) { fs::remove(p); },
       "Índice do destino não encontrado: as cópias já existentes foram comparadas byte a byte, "
       "e o índice foi criado."},
      {"um byte editado",
       [](const fs::path& p) {
         std::string s = LerArquivo(p);
         s[s.size() - 30] ^= 1;
         EscreverArquivo(p, s);
       },
       "Índice do destino ignorado (danificado): as cópias foram comparadas byte a byte, e o "
       "índice foi refeito."},
      {"cortado no cabeçalho", [](const fs::path& p) { fs::resize_file(p, 20); },
       "Índice do destino ignorado (danificado): as cópias foram comparadas byte a byte, e o "
       "índice foi refeito."},
      // Cut within its last block (a run killed while writing it): what reads whole is kept.
      {"cortado no fim", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 5); },
       "Índice do destino incompleto: uma execução interrompida: usado até onde estava inteiro; "
       "o resto foi comparado byte a byte."},
      {"outro arquivo qualquer", [](const fs::path& p) { EscreverArquivo(p, "PK\x03\x04"); },
       "Índice do destino ignorado (não é um índice): as cópias foram comparadas byte a byte, e "
       "o índice foi refeito."},
  };
  // One tree per case, organized side by side so that they share the waits.
  std::vector<std::unique_ptr<TCenarioIndice>> cenarios;
  for (std::size_t n = 0; n < std::size(casos); ++n) {
    cenarios.push_back(std::make_unique<TCenarioIndice>());
    cenarios.back()->Rodar();
  }
  ProximoSegundo();
  for (std::size_t n = 0; n < std::size(casos); ++n) {
    cenarios[n]->Rodar();
    casos[n].estragar(cenarios[n]->indice);
    SCOPED_TRACE(casos[n].sQue);
    const TResultadoOrganizacao r = cenarios[n]->Rodar();
    EXPECT_EQ(r.sIndice, casos[n].sLinha);
    EXPECT_EQ(cenarios[n]->sistema.nComparacoes, 3);
    EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 3u);
  }
  // Rebuilt, of copies older than its new blocks: the next run says nothing and reads nothing.
  for (std::size_t n = 0; n < std::size(casos); ++n) {
    SCOPED_TRACE(casos[n].sQue);
    const TResultadoOrganizacao r = cenarios[n]->Rodar();
    EXPECT_EQ(r.sIndice, "");
    EXPECT_EQ(cenarios[n]->sistema.nComparacoes, 0);
  }
}

TEST(IndiceExecucao, DeOutraOrigemNaoServe) {
  TCenarioIndice c;
  c.Organizado();
  // The same documents from another folder: the index is of the first one.
  const fs::path outra = c.tmp.Caminho() / "outra";
  fs::copy(c.origem, outra, fs::copy_options::recursive);
  teste::TJanelaGravadora janela;
  TOpcoesOrganizacao opcoes;
  opcoes.sistema = &c.sistema;
  opcoes.relogio = [] { return 2026; };
  c.sistema.nComparacoes = 0;
  const TResultadoOrganizacao r =
      OrganizarArquivos(outra.native(), c.destino.native(), janela, opcoes);
  EXPECT_EQ(r.sIndice,
            "Índice do destino ignorado (de outra pasta de origem): as cópias foram comparadas "
            "byte a byte, e o índice foi refeito.");
  EXPECT_EQ(c.sistema.nComparacoes, 3);
}

TEST(IndiceExecucao, PreviaLeEnaoGrava) {
  TCenarioIndice c;
  c.Organizado();
  TOpcoesOrganizacao previa;
  previa.bSimular = true;
  const std::string sIndice = LerArquivo(c.indice);
  EscreverArquivo(c.nota, "<nota>outra</nota>");
  TResultadoOrganizacao r = c.Rodar(previa);
  EXPECT_EQ(c.sistema.nComparacoes, 1);  // the index spares the two that stand
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 1u);
  EXPECT_EQ(LerArquivo(c.indice), sIndice);
  // A preview with no index says so, and makes none.
  fs::remove(c.indice);
  r = c.Rodar(previa);
  EXPECT_EQ(r.sIndice,
            "Índice do destino não encontrado: as cópias já existentes foram comparadas byte a "
            "byte (a prévia não cria o índice).");
  EXPECT_FALSE(fs::exists(c.indice));
}

TEST(IndiceExecucao, IndiceNaoGravadoNaoFalhaAExecucao) {
  TCenarioIndice c;
  c.sistema.sFalharGravacao = ".ordivax";
  c.sistema.sMotivo = "acesso negado";
  const TResultadoOrganizacao r = c.Rodar();
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(r.nCopiados, 3u);
  EXPECT_EQ(r.sIndice,
            "Índice do destino não gravado (acesso negado): a próxima execução comparará as "
            "cópias byte a byte.");
}

TEST(IndiceExecucao, OpcoesGuardamOSentido) {
  // Recognised by content, and with a folder per issuer: the re-run still finds its pairs.
  TCenario c;
  EscreverArquivo(c.origem / "x.xml", teste::NotaAutorizada(kNFe07));
  EscreverArquivo(c.origem / "y.xml", teste::NotaAutorizada(kNFe08));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.bPorEmitente = true;
  EXPECT_EQ(c.Organizar(opcoes).nCopiados, 2u);
  ProximoSegundo();
  c.Organizar(opcoes);
  c.sistema.nComparacoes = 0;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 2u);
  EXPECT_EQ(c.sistema.nComparacoes, 0);
}

}  // namespace
}  // namespace ordivax
