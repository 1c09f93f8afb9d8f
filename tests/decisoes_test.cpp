// What the run decides for each listed file, what it then writes (or, in a preview and on a
// re-run over equal targets, does not write), and the report made of the decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "organize/organizar_arquivos.h"
#include "organize/relatorio.h"
#include "tests/apoio.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::Arvore;
using teste::EscreverArquivo;

const std::string kNFe07 = "35260711222333000181550010000001231123456786";
const std::string kNFCe07 = "35260711222333000181650010000001231123456789";
const std::string kMesmaNotaOutraChave = "35260711222333000181550010000001231123456780";
const std::string C = "11222333000181/";

using TCenario = teste::TCenarioOrganizacao;
using teste::Situacoes;

TEST(Decisoes, UmaSituacaoPorArquivoListado) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (kNFe07 + "-procNFe.xml"), "nota");
  EscreverArquivo(c.origem / "b" / (kNFe07 + "-procNFe.xml"), "nota");          // the same bytes
  EscreverArquivo(c.origem / "c" / (kNFe07 + "-procNFe.xml"), "outra versão");  // numbered
  EscreverArquivo(c.origem / "d" / (kMesmaNotaOutraChave + "-procNFe.xml"), "x");
  EscreverArquivo(c.origem / "e" / ("NFe" + kNFe07 + ".xml"), "nota");
  EscreverArquivo(c.origem / "f" / (kNFCe07 + "-procNFe.xml"), "nfce");
  EscreverArquivo(c.origem / "g" / (kNFe07 + "_110111_01-procEventoNFe.xml"), "cancelamento");
  c.sistema.sFalharCopia = "_110111_01";
  c.sistema.sMotivo = "disco cheio";

  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(Situacoes(r, c.origem),
            (std::vector<std::string>{
                "a/" + kNFe07 + "-procNFe.xml: copiado -> " + kNFe07 + "-nfe.xml",
                "b/" + kNFe07 + "-procNFe.xml: igual ao existente -> " + kNFe07 + "-nfe.xml",
                "c/" + kNFe07 + "-procNFe.xml: copiado -> " + kNFe07 + "-nfe-2.xml",
                "d/" + kMesmaNotaOutraChave +
                    "-procNFe.xml: chave inválida (A chave informada é inválida.)",
                "e/NFe" + kNFe07 + ".xml: não reconhecido",
                "f/" + kNFCe07 + "-procNFe.xml: copiado -> " + kNFCe07 + "-nfe.xml",
                "g/" + kNFe07 + "_110111_01-procEventoNFe.xml: falhou (disco cheio) -> " + kNFe07 +
                    "-eve-canc.xml",
            }));
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 3u);
  EXPECT_EQ(r.nCopiados, 3u);
  EXPECT_EQ(r.nFalhas, 1u);
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(LinhaResumo(r),
            "7 listados: 3 copiados, 1 igual ao existente, 1 não reconhecido, 1 com chave "
            "inválida, 1 falha");
  // Only the new bytes were written: the equal file wrote nothing.
  EXPECT_EQ(Arvore(c.destino), (std::map<std::string, std::string>{
                                   {C + "NFe/202607/" + kNFe07 + "-nfe.xml", "nota"},
                                   {C + "NFe/202607/" + kNFe07 + "-nfe-2.xml", "outra versão"},
                                   {C + "NFCe/202607/" + kNFCe07 + "-nfe.xml", "nfce"},
                               }));
}

TEST(Decisoes, ExecucaoInterrompidaRegistraSoOMotivo) {
  const struct {
    const char* sCaso;
    std::string sArquivo;  // empty: the source folder does not exist
    std::string sMotivo;
  } casos[] = {
      {"origem inexistente", "", "Pasta de origem não existe"},
      {"nada reconhecido", "leia.txt", "A chave de acesso deve conter 44 caracteres."},
      {"emitente inválido", kMesmaNotaOutraChave + "-procNFe.xml", "A chave informada é inválida."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sCaso);
    TCenario c;
    if (caso.sArquivo.empty()) {
      fs::remove(c.origem);
    } else {
      EscreverArquivo(c.origem / caso.sArquivo, "x");
    }
    const TResultadoOrganizacao r = c.Organizar();
    ASSERT_TRUE(r.registro->sInterrompido);
    EXPECT_EQ(*r.registro->sInterrompido, caso.sMotivo);
    EXPECT_TRUE(r.registro->decisoes.empty());
    const std::string sRelatorio = TextoRelatorio(*r.registro);
    EXPECT_EQ(sRelatorio, "\xEF\xBB\xBForigem;situacao;chave;destino;motivo\r\n" +
                              c.origem.string() + ";interrompido;;;" + caso.sMotivo + "\r\n");
  }
}

TEST(Decisoes, SimulacaoNaoGravaNadaNoDestino) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (kNFe07 + "-procNFe.xml"), "nota");
  EscreverArquivo(c.origem / "b" / (kNFCe07 + "-procNFe.xml"), "nfce");
  EscreverArquivo(c.origem / "c" / (kNFe07 + "-procNFe.xml"), "outra");
  const TResultadoOrganizacao previa = c.Organizar({.bSimular = true});
  EXPECT_TRUE(fs::is_empty(c.destino));  // no folder, no file, no temporary
  EXPECT_EQ(c.sistema.nEscritas, 0);
  EXPECT_EQ(c.janela.UltimoStatus(), "Simulação concluída: nada foi gravado no destino.");
  // It says what would happen: "a copiar" where the run will say "copiado".
  EXPECT_EQ(LinhaResumo(previa),
            "3 listados: 3 a copiar, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 0 falhas");
  const std::string sRelatorioPrevia = TextoRelatorio(*previa.registro);

  // The real run does what the preview said, line by line.
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(LinhaResumo(r), teste::ComoExecucao(LinhaResumo(previa)));
  EXPECT_EQ(TextoRelatorio(*r.registro), teste::ComoExecucao(sRelatorioPrevia));
  EXPECT_EQ(previa.fim, r.fim);
  // A preview over the organized tree foresees that nothing is to be written.
  EXPECT_EQ(LinhaResumo(c.Organizar({.bSimular = true})),
            "3 listados: 0 a copiar, 3 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 0 falhas");
}

TEST(Decisoes, ReexecucaoNaoReescreveOQueJaEstaIgual) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (kNFe07 + "-procNFe.xml"), "nota");
  EscreverArquivo(c.origem / "b" / (kNFe07 + "-procNFe.xml"), "outra versão");
  EscreverArquivo(c.origem / "c" / (kNFCe07 + "-procNFe.xml"), "nfce");
  c.Organizar();
  const fs::path nota = c.destino / "11222333000181" / "NFe" / "202607" / (kNFe07 + "-nfe.xml");
  const fs::path nfce = c.destino / "11222333000181" / "NFCe" / "202607" / (kNFCe07 + "-nfe.xml");
  const auto Datas = [&] {
    std::vector<fs::file_time_type> datas;
    for (const fs::path& arquivo : teste::ArquivosDoDestino(c.destino)) {
      datas.push_back(fs::last_write_time(arquivo));
    }
    return datas;
  };
  const auto arvore = Arvore(c.destino);
  const auto datas = Datas();

  c.sistema.nEscritas = 0;
  TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 3u);
  EXPECT_EQ(c.sistema.nEscritas, 0);  // no copy, no folder, no time stamp
  EXPECT_EQ(Arvore(c.destino), arvore);
  EXPECT_EQ(Datas(), datas);

  // Only the time differs: it is set, nothing else is written.
  fs::last_write_time(nfce, fs::last_write_time(nfce) - std::chrono::hours(24));
  // Other bytes: the target is written again.
  teste::EscreverArquivo(nota, "estragada");
  c.sistema.nEscritas = 0;
  r = c.Organizar();
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 2u);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 1u);
  EXPECT_EQ(c.sistema.nEscritas, 2);  // one copy and one time stamp
  EXPECT_EQ(Arvore(c.destino), arvore);
  EXPECT_EQ(fs::last_write_time(nfce),
            fs::last_write_time(c.origem / "c" / (kNFCe07 + "-procNFe.xml")));
}

TEST(Decisoes, ComparacaoQueFalhaEhUmaFalhaNaoUmaCopiaNumerada) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / (kNFe07 + "-procNFe.xml"), "nota");
  c.Organizar();
  // Now the target cannot be read: before, it was taken for "different" and the file went
  // under a new number in silence.
  c.sistema.sFalharComparacao = "-nfe.xml";
  c.sistema.sMotivo = "Permissão negada";
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(Situacoes(r, c.origem),
            std::vector<std::string>{"a/" + kNFe07 + "-procNFe.xml: falhou (Permissão negada) -> " +
                                     kNFe07 + "-nfe.xml"});
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(
      c.janela.fOps.end()[-2],
      "Mensagem: " + (c.origem / "a" / (kNFe07 + "-procNFe.xml")).string() + ": Permissão negada");
  EXPECT_EQ(Arvore(c.destino).size(), 2u);  // the note and the empty NFCe folder
}

TEST(Relatorio, AspasSeparadoresCodificacaoEChaveComoTexto) {
  TCenario c;
  EscreverArquivo(c.origem / (kNFe07 + "-procNFe.xml"), "nota");
#ifdef _WIN32
  // Windows allows no quotes in names (and the test's narrow texts are not UTF-8 there).
  const std::string sPasta = "notas; de marco";
  const std::string sPastaCsv = "notas; de marco";
#else
  const std::string sPasta = "notas; de \"março\"";
  const std::string sPastaCsv = "notas; de \"\"março\"\"";
#endif
  EscreverArquivo(c.origem / sPasta / "=SOMA(1).txt", "x");
#ifndef _WIN32
  EscreverArquivo(c.origem / "z" / std::string("nome-\xFF-ruim.txt"), "x");  // not UTF-8
#endif
  const TResultadoOrganizacao r = c.Organizar();
  const std::string s = TextoRelatorio(*r.registro);
  const std::string o = c.origem.string() + static_cast<char>(kSeparador);
  const std::string d =
      (c.destino / "11222333000181" / "NFe" / "202607").string() + static_cast<char>(kSeparador);
  std::string sEsperado = "\xEF\xBB\xBForigem;situacao;chave;destino;motivo\r\n" + o + kNFe07 +
                          "-procNFe.xml;copiado;\"=\"\"" + kNFe07 + "\"\"\";" + d + kNFe07 +
                          "-nfe.xml;\r\n\"" + o + sPastaCsv + static_cast<char>(kSeparador) +
                          "=SOMA(1).txt\";não reconhecido;;;\r\n";
#ifndef _WIN32
  sEsperado += o + "z/nome-\xEF\xBF\xBD-ruim.txt;não reconhecido;;;\r\n";
#endif
  EXPECT_EQ(s, sEsperado);

  // A text a spreadsheet would run as a formula is kept as text.
  c.origem = "=1+1";
  const TResultadoOrganizacao rFormula = c.Organizar();
  EXPECT_NE(TextoRelatorio(*rFormula.registro).find("\r\n'=1+1;interrompido;"), std::string::npos);
}

TEST(Relatorio, GravadoInteiroSubstituindoOAnterior) {
  TCenario c;
  EscreverArquivo(c.origem / (kNFe07 + "-procNFe.xml"), "nota");
  const TResultadoOrganizacao r = c.Organizar();
  const fs::path arquivo = c.tmp.Caminho() / "relatorio.csv";
  EscreverArquivo(arquivo, "um relatório antigo, mais longo do que o novo");
  ASSERT_TRUE(TestarRelatorio(arquivo.native(), c.sistema).bOk);
  ASSERT_TRUE(GravarRelatorio(*r.registro, arquivo.native(), c.sistema).bOk);
  EXPECT_EQ(teste::LerArquivo(arquivo), TextoRelatorio(*r.registro));
  // Nothing is left beside it, neither the probe nor a temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(c.tmp.Caminho()), fs::directory_iterator()), 3);

  c.sistema.sFalharGravacao = "relatorio.csv";
  EXPECT_FALSE(GravarRelatorio(*r.registro, arquivo.native(), c.sistema).bOk);
  EXPECT_EQ(teste::LerArquivo(arquivo), TextoRelatorio(*r.registro));  // the earlier one stays
  EXPECT_FALSE(TestarRelatorio((c.tmp.Caminho() / "nao-existe" / "r.csv").native(), c.sistema).bOk);
  EXPECT_FALSE(TestarRelatorio(c.tmp.Caminho().native(), c.sistema).bOk);  // a folder
}

TEST(Relatorio, RelatorioDentroDaOrigemNaoEhListado) {
  TCenario c;
  EscreverArquivo(c.origem / (kNFe07 + "-procNFe.xml"), "nota");
  const fs::path relatorio = c.origem / "sub" / "relatorio.csv";
  EscreverArquivo(relatorio, "o relatório de ontem");
  EscreverArquivo(c.origem / "outra" / "relatorio.csv", "outro arquivo de mesmo nome");
  TOpcoesOrganizacao opcoes{&c.sistema, [] { return 2026; }};
  opcoes.sNaoListar = relatorio.native();
  const TResultadoOrganizacao r =
      OrganizarArquivos(c.origem.native(), c.destino.native(), c.janela, opcoes);
  EXPECT_EQ(r.nListados, 2u);  // the note and the other file of that name
  const std::string s = TextoRelatorio(*r.registro);
  EXPECT_EQ(s.find("sub"), std::string::npos);
  EXPECT_NE(s.find("outra"), std::string::npos);
}

}  // namespace
}  // namespace ordivax
