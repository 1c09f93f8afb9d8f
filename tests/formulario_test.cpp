// The window's shared table and handler logic, driven through a view that records what it is
// asked to do. The same tests run on Linux and, cross-built, under Wine.
#include "app/formulario.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "tests/preferencias_de_teste.h"
#include "tests/zip_de_teste.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

const std::string kChave = "35260711222333000181550010000001231123456786";

class TVisaoDeTeste : public TVisaoFormulario {
 public:
  std::u16string TextoDoCampo(TCampo campo) override {
    return campo == TCampo::Origem ? sOrigem : sDestino;
  }
  void DefinirTextoDoCampo(TCampo campo, std::u16string_view sTexto) override {
    (campo == TCampo::Origem ? sOrigem : sDestino) = sTexto;
  }
  void DefinirStatus(const std::string& sTexto) override { sStatus = sTexto; }
  void DefinirMaximo(std::int32_t nMaximo) override { gauge.SetMaxValue(nMaximo); }
  void DefinirProgresso(std::int32_t nPosicao) override {
    gauge.SetProgress(nPosicao);
    if (aoProgredir) {
      aoProgredir();
    }
  }
  void MostrarMensagem(const std::string& sTexto) override { mensagens.push_back(sTexto); }
  void MostrarErro(const std::string& sTexto) override { erros.push_back(sTexto); }
  void AplicarCursor(bool bOcupado) override { cursores.push_back(bOcupado); }
  void ProcessarMensagens() override {
    if (aoProcessar) {
      auto f = std::move(aoProcessar);  // once
      f();
    }
  }
  void FecharAgora() override { ++nFechamentos; }
  void DefinirDicaStatus(const std::string& sTexto) override { sDica = sTexto; }

  std::u16string sOrigem;
  std::u16string sDestino;
  std::string sStatus;
  std::string sDica;
  TModeloGauge gauge;
  std::vector<std::string> mensagens;
  std::vector<std::string> erros;
  std::vector<bool> cursores;
  std::function<void()> aoProcessar;
  std::function<void()> aoProgredir;
  int nFechamentos = 0;
};

// The runs of these tests see 2026, whatever the machine's date.
TOpcoesOrganizacao Em2026() {
  TOpcoesOrganizacao opcoes;
  opcoes.relogio = [] { return 2026; };
  return opcoes;
}

std::u16string Texto(const teste::TPastaTemporaria& tmp, const char* sRelativo) {
  const TCaminho s = tmp.Texto(sRelativo);
  return Utf16DeCaminho(s);
}

// A source "o" with n valid invoices and an empty destination "d", typed into the fields.
void Preparar(const teste::TPastaTemporaria& tmp, TVisaoDeTeste& visao, int n) {
  for (int i = 0; i < n; ++i) {
    teste::EscreverArquivo(tmp.Caminho() / "o" / std::to_string(i) / (kChave + "-procNFe.xml"),
                           "nfe " + std::to_string(i));
  }
  std::filesystem::create_directories(tmp.Caminho() / "d");
  visao.sOrigem = Texto(tmp, "o");
  visao.sDestino = Texto(tmp, "d");
}

// A view and its logic, with a source "o" of n notes and an empty destination "d" typed into
// the fields; the runs see 2026.
struct TCenario {
  teste::TPastaTemporaria tmp;
  TVisaoDeTeste visao;
  TLogicaFormulario logica{visao, nullptr};

  explicit TCenario(int nNotas) {
    Preparar(tmp, visao, nNotas);
    logica.DefinirOpcoes(Em2026());
  }
};

TEST(Formulario, TabelaDeControles) {
  // Name, geometry at 96 DPI, text and tab order, in the order of creation.
  const struct {
    const char* sNome;
    TRetangulo r;
    const char* sTexto;
    int iTab;
  } esperado[] = {
      {"Label1", {0, 153, 448, 16}, "", -1},
      {"Label2", {4, 0, 95, 16}, "Pasta de Origem", -1},
      {"Label3", {4, 41, 95, 16}, "Pasta de Destino", -1},
      {"Gauge1", {4, 113, 442, 34}, "", -1},
      {"Edit1", {4, 17, 411, 24}, "", 0},
      {"Button1", {415, 17, 31, 24}, "...", 1},
      {"Button2", {184, 86, 75, 25}, "Converter", 2},
      {"Edit2", {4, 58, 411, 24}, "", 3},
      {"Button3", {415, 58, 31, 24}, "...", 4},
  };
  ASSERT_EQ(std::size(esperado), kControles.size());
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    SCOPED_TRACE(esperado[i].sNome);
    EXPECT_STREQ(kControles[i].sNome, esperado[i].sNome);
    EXPECT_EQ(kControles[i].r, esperado[i].r);
    EXPECT_STREQ(kControles[i].sTexto, esperado[i].sTexto);
    EXPECT_EQ(kControles[i].iOrdemTab, esperado[i].iTab);
    EXPECT_EQ(&Controle(kControles[i].id), &kControles[i]);
  }
  // Label1 is aligned to the bottom: it ends where the client area does.
  const TRetangulo& r = Controle(TIdControle::Label1).r;
  EXPECT_EQ(r.iTop + r.iHeight, formulario::kAlturaCliente);
  EXPECT_EQ(r.iWidth, formulario::kLarguraCliente);
}

TEST(Formulario, EscalaPorDpi) {
  const struct {
    int nPixels;
    int iDpi;
    int nEsperado;
  } casos[] = {
      {448, 96, 448}, {448, 144, 672}, {169, 144, 254},  // 253.5 rounds up, as MulDiv does
      {13, 120, 16},  {13, 144, 20},   {17, 120, 21},   {0, 192, 0}, {411, 192, 822},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.nPixels) + " @ " + std::to_string(c.iDpi));
    EXPECT_EQ(Escalar(c.nPixels, c.iDpi), c.nEsperado);
  }
  EXPECT_EQ(Escalar(TRetangulo{4, 113, 442, 34}, 144), (TRetangulo{6, 170, 663, 51}));
}

TEST(Formulario, ModeloDoGauge) {
  TModeloGauge gauge;
  EXPECT_EQ(gauge.MaxValue(), 100);
  EXPECT_EQ(gauge.Texto(), "0%");
  gauge.SetMaxValue(10);
  gauge.SetProgress(15);
  EXPECT_EQ(gauge.Progress(), 10);
  EXPECT_EQ(gauge.Texto(), "100%");
  EXPECT_EQ(gauge.LarguraPreenchida(442), 442);
  gauge.SetProgress(-1);
  EXPECT_EQ(gauge.Progress(), 0);
  gauge.SetProgress(7);
  gauge.SetMaxValue(5);  // lowers the progress with it
  EXPECT_EQ(gauge.Progress(), 5);
  gauge.SetMaxValue(0);
  EXPECT_EQ(gauge.Percentual(), 0);
  EXPECT_EQ(gauge.Texto(), "0%");
  EXPECT_EQ(gauge.LarguraPreenchida(442), 0);
  gauge.SetMaxValue(3);
  gauge.SetProgress(1);
  EXPECT_EQ(gauge.Texto(), "33%");
  EXPECT_EQ(gauge.LarguraPreenchida(300), 100);
  // No overflow with the largest counts.
  gauge.SetMaxValue(INT32_MAX);
  gauge.SetProgress(INT32_MAX - 1);
  EXPECT_EQ(gauge.Percentual(), 99);
}

TEST(Formulario, SeletorPreencheOuEsvaziaSoOProprioCampo) {
  TVisaoDeTeste visao;
  std::vector<std::u16string> titulos;
  std::u16string sResposta = u"C:\\escolhida";
  TLogicaFormulario logica(visao, [&](std::u16string_view sTitulo) {
    titulos.emplace_back(sTitulo);
    return sResposta;
  });
  visao.sOrigem = u"digitado";
  visao.sDestino = u"outro";
  logica.Button1Click();
  EXPECT_EQ(visao.sOrigem, u"C:\\escolhida");
  sResposta.clear();
  logica.Button3Click();
  EXPECT_EQ(visao.sDestino, u"");  // a cancelled choice empties the field
  EXPECT_EQ(visao.sOrigem, u"C:\\escolhida");
  EXPECT_EQ(titulos, (std::vector<std::u16string>{u"Selecionar pasta de entrada dos xmls.",
                                                  u"Selecionar pasta de saída dos xmls."}));
}

TEST(Formulario, ExcecaoDeUmHandlerVaiParaACaixaDeErro) {
  TVisaoDeTeste visao;
  TLogicaFormulario logica(visao, [](std::u16string_view) -> std::u16string {
    throw std::runtime_error("falhou feio");
  });
  visao.sOrigem = u"fica";
  logica.Button1Click();
  EXPECT_EQ(visao.erros, std::vector<std::string>{"falhou feio"});
  EXPECT_EQ(visao.sOrigem, u"fica");
}

TEST(Formulario, ConverterUsaOsTextosTomadosAntesDaExecucao) {
  TCenario c(3);
  // Edits made while the run handles messages do not reach it.
  c.visao.aoProcessar = [&] { c.visao.sDestino = u"outra pasta que não existe"; };
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
  EXPECT_EQ(c.visao.gauge.MaxValue(), 3);
  EXPECT_EQ(c.visao.gauge.Progress(), 3);
  EXPECT_TRUE(c.visao.mensagens.empty());
  EXPECT_EQ(c.visao.cursores, (std::vector<bool>{true, false}));
  EXPECT_TRUE(std::filesystem::exists(c.tmp.Caminho() / "d" / "11222333000181" / "NFe" / "202607" /
                                      (kChave + "-nfe.xml")));
}

TEST(Formulario, TextoDoCampoViraCaminhoSemRetoques) {
  // Blanks, separators and letters outside ASCII stay as typed.
  for (const std::u16string s : {u" ", u"pasta\\", u"a//b", u"ação", u"C:\\Notas Fiscais "}) {
    EXPECT_EQ(Utf16DeCaminho(CaminhoDoCampo(s)), s);
  }
  // A field of blanks is not empty: the run judges it by the existence test.
  TVisaoDeTeste visao;
  TLogicaFormulario logica(visao, nullptr);
  logica.DefinirOpcoes(Em2026());
  visao.sOrigem = u"   ";
  logica.Button2Click();
  EXPECT_EQ(visao.mensagens, std::vector<std::string>{"Pasta de origem não existe"});
  EXPECT_EQ(visao.sStatus, "Pasta de origem não existe");
  // The cursor was never set busy, so the view is not told to change it.
  EXPECT_TRUE(visao.cursores.empty());
}

TEST(Formulario, ConverterDentroDeUmaExecucaoRodaInteiroEOCursorFicaNormal) {
  TCenario c(4);
  int nAninhadas = 0;
  bool bCursorAposAninhada = true;
  c.visao.aoProcessar = [&] {
    nAninhadas = c.logica.ExecucoesEmAndamento();
    c.logica.Button2Click();
    bCursorAposAninhada = c.logica.CursorOcupado();
  };
  c.logica.Button2Click();
  EXPECT_EQ(nAninhadas, 1);
  EXPECT_EQ(c.logica.ExecucoesEmAndamento(), 0);
  // The cursor is a state, not a count: the nested run's busy cursor changes nothing, its end
  // leaves the normal cursor for the rest of the first run, and the first run's own end changes
  // nothing either.
  EXPECT_FALSE(bCursorAposAninhada);
  EXPECT_EQ(c.visao.cursores, (std::vector<bool>{true, false}));
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
}

TEST(Formulario, FecharDuranteAExecucaoEsperaAExecucaoMaisExterna) {
  TCenario c(3);
  EXPECT_TRUE(c.logica.PodeFechar());  // no run: closes at once
  bool bPodiaFechar = true;
  int nFechamentosNaAninhada = -1;
  c.visao.aoProcessar = [&] {
    bPodiaFechar = c.logica.PodeFechar();
    // A nested run ends first; the window still waits for the outer one.
    c.logica.Button2Click();
    nFechamentosNaAninhada = c.visao.nFechamentos;
  };
  c.logica.Button2Click();
  EXPECT_FALSE(bPodiaFechar);
  EXPECT_EQ(nFechamentosNaAninhada, 0);
  EXPECT_EQ(c.visao.nFechamentos, 1);
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
  // Only once: a later run does not close the window again.
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.nFechamentos, 1);
}

TEST(Formulario, SimularNaoGravaNadaEMostraOResumo) {
  TCenario c(2);
  // Two copies of one note: the second is equal to what the first writes.
  teste::EscreverArquivo(c.tmp.Caminho() / "o" / "1" / (kChave + "-procNFe.xml"), "nfe 0");
  teste::EscreverArquivo(c.tmp.Caminho() / "o" / "leia.txt", "x");
  EXPECT_FALSE(c.logica.TemRelatorio());  // "Salvar relatório…" is disabled before the first
  c.logica.Simular();
  EXPECT_TRUE(std::filesystem::is_empty(c.tmp.Caminho() / "d"));
  const std::string sResumo =
      "3 listados: 1 a copiar, 1 igual ao existente, 1 não reconhecido, 0 com chave inválida, "
      "0 falhas";
  EXPECT_EQ(c.visao.mensagens, std::vector<std::string>{sResumo});
  EXPECT_EQ(c.visao.sDica, sResumo);
  EXPECT_EQ(c.visao.gauge.Progress(), 3);
  EXPECT_TRUE(c.logica.TemRelatorio());

  // The report of the preview goes where the save dialog says; a cancelled dialog writes none.
  std::u16string sArquivo;
  std::u16string sSugerido;
  c.logica.DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo&, std::u16string_view sSugestao) {
        sSugerido = sSugestao;
        return sArquivo;
      });
  c.logica.SalvarRelatorio();
  // The dialog opens in the destination, with the usual name.
  EXPECT_EQ(sSugerido, Texto(c.tmp, "d/relatorio.csv"));
  sArquivo = Texto(c.tmp, "relatorio.csv");
  c.logica.SalvarRelatorio();
  const std::string sRelatorio = teste::LerArquivo(c.tmp.Caminho() / "relatorio.csv");
  EXPECT_EQ(sRelatorio.rfind("\xEF\xBB\xBForigem;situacao;chave;destino;motivo\r\n", 0), 0u);
  EXPECT_NE(sRelatorio.find(";igual ao existente;"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.tmp.Caminho()),
                          std::filesystem::directory_iterator()),
            3);  // o, d and the report

  // The real run that follows writes what the preview said, and replaces the tooltip.
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sDica, teste::ComoExecucao(sResumo));
  EXPECT_EQ(teste::Arvore(c.tmp.Caminho() / "d").size(), 2u);  // the copy and the empty NFCe
  EXPECT_EQ(c.visao.mensagens.size(), 1u);                     // a run shows no summary box
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
}

// The destination's index set aside (here, something else under its name) is said below the
// counts in the tooltip, and the run goes on and succeeds.
TEST(Formulario, IndiceDeixadoDeLadoNaDica) {
  TCenario c(2);
  c.logica.Button2Click();
  const std::filesystem::path indice = c.tmp.Caminho() / "d" / ".ordivax" / "indice";
  ASSERT_TRUE(std::filesystem::is_regular_file(indice));
  teste::EscreverArquivo(indice, "isto não é um índice");
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sDica,
            c.logica.UltimoResumo() +
                "\nÍndice do destino ignorado (não é um índice): as cópias foram comparadas byte "
                "a byte, e o índice foi refeito.");
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
}

// A run for another company sets every note aside: the box at the end says so in the
// summary's words and names the options in force, as does the preview's.
TEST(Formulario, CaixaDoFimTemOResumoEAsOpcoes) {
  TCenario c(2);
  c.logica.DefinirPerguntaTexto([](std::u16string_view, std::u16string_view, std::u16string_view) {
    return std::optional<std::u16string>(u"99.888.777/0001-00");
  });
  c.logica.PerguntarEmpresa();
  c.logica.Alternar(TItemMarcavel::Conteudo);
  c.logica.Button2Click();
  ASSERT_EQ(c.visao.mensagens.size(), 1u);
  EXPECT_EQ(c.visao.mensagens[0].substr(0, c.visao.mensagens[0].find('\n')),
            "2 listados: 0 copiados, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 2 de outra empresa, 0 falhas");
  EXPECT_NE(c.visao.mensagens[0].find("\nOpções: empresa 99.888.777/0001-00, também pelo conteúdo"),
            std::string::npos)
      << c.visao.mensagens[0];
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");

  c.logica.Simular();
  ASSERT_EQ(c.visao.mensagens.size(), 2u);
  EXPECT_EQ(c.visao.mensagens[1].rfind("2 listados: 0 a copiar,", 0), 0u);
  EXPECT_NE(c.visao.mensagens[1].find("\nOpções: empresa 99.888.777/0001-00"), std::string::npos);
}

// A save dialog's choice among the last run's sources or filed documents is refused in the
// error box, and nothing is written there.
TEST(Formulario, SalvarNaOrigemEhRecusado) {
  TCenario c(1);
  c.logica.Button2Click();
  std::u16string sArquivo = Texto(c.tmp, "o/relatorio.csv");
  c.logica.DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo&, std::u16string_view) { return sArquivo; });
  c.logica.SalvarRelatorio();
  sArquivo = Texto(c.tmp, "d/11222333000181/NFe/notas.xlsx");
  c.logica.SalvarNotas();
  EXPECT_EQ(c.visao.erros,
            (std::vector<std::string>{
                "Não foi possível gravar o relatório: fica dentro da pasta de origem, cujos "
                "arquivos são só lidos",
                "Não foi possível gravar as notas: fica dentro das pastas de documentos do "
                "destino"}));
  EXPECT_FALSE(std::filesystem::exists(c.tmp.Caminho() / "o" / "relatorio.csv"));
  EXPECT_FALSE(
      std::filesystem::exists(c.tmp.Caminho() / "d" / "11222333000181" / "NFe" / "notas.xlsx"));
}

using teste::TPreferenciasDeTeste;

// "Reconhecer também pelo conteúdo do XML": off by default, read from the settings when the
// window opens, written back at each change, and used by the runs that follow.
TEST(Formulario, ReconhecerPeloConteudoEhLembrado) {
  TCenario c(0);
  teste::EscreverArquivo(c.tmp.Caminho() / "o" / ("NFe" + kChave + ".xml"),
                         teste::NotaAutorizada(kChave));
  EXPECT_FALSE(c.logica.ReconhecerConteudo());

  TPreferenciasDeTeste preferencias;
  preferencias.Definir(TItemMarcavel::Conteudo, true);  // as the last session left it
  c.logica.DefinirPreferencias(&preferencias);
  EXPECT_TRUE(c.logica.ReconhecerConteudo());
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
  EXPECT_EQ(teste::Arvore(c.tmp.Caminho() / "d")
                .count("11222333000181/NFe/202607/" + kChave + "-nfe.xml"),
            1u);

  c.logica.AlternarConteudo();
  EXPECT_FALSE(c.logica.ReconhecerConteudo());
  EXPECT_FALSE(preferencias.Valor(TItemMarcavel::Conteudo));
  EXPECT_EQ(preferencias.nGravacoes, 1);
  c.logica.Simular();  // by name nothing is recognised now
  EXPECT_EQ(c.visao.mensagens.back(), "A chave de acesso deve conter 44 caracteres.");
  EXPECT_EQ(c.visao.sDica, "1 listado: nenhum documento fiscal reconhecido");
}

// "Abrir também arquivos .zip": its own setting, and the runs that follow open archives.
TEST(Formulario, AbrirZipEhLembradoEUsado) {
  TCenario c(0);
  teste::TMembroDeTeste nota;
  nota.sNome = kChave + "-procNFe.xml";
  nota.sConteudo = "nota";
  teste::EscreverArquivo(c.tmp.Caminho() / "o" / "lote.zip", teste::ZipDeTeste({nota}));
  TPreferenciasDeTeste preferencias;
  c.logica.DefinirPreferencias(&preferencias);
  EXPECT_FALSE(c.logica.Marcado(TItemMarcavel::Zip));
  c.logica.Simular();
  EXPECT_EQ(c.visao.sDica, "1 listado: nenhum documento fiscal reconhecido");

  c.logica.Alternar(TItemMarcavel::Zip);
  EXPECT_TRUE(preferencias.Valor(TItemMarcavel::Zip));
  EXPECT_FALSE(preferencias.Valor(TItemMarcavel::Conteudo));
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");
  EXPECT_EQ(teste::Arvore(c.tmp.Caminho() / "d")
                .count("11222333000181/NFe/202607/" + kChave + "-nfe.xml"),
            1u);
}

TEST(Formulario, RelatorioQueNaoPodeSerGravadoVaiParaACaixaDeErro) {
  TCenario c(1);
  c.logica.Button2Click();
  c.logica.DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo&, std::u16string_view) {
        return Texto(c.tmp, "nao-existe/relatorio.csv");
      });
  c.logica.SalvarRelatorio();
  ASSERT_EQ(c.visao.erros.size(), 1u);
  EXPECT_EQ(c.visao.erros[0].rfind("Não foi possível gravar o relatório: ", 0), 0u);
}

// "Salvar notas…": nothing before a run; then the notes of the last run, read when asked, with
// the gauge and the busy cursor of a run, and a close asked for meanwhile waits for the end; a
// workbook that cannot be written goes to the error box.
TEST(Formulario, SalvarNotasDaUltimaExecucao) {
  TCenario c(2);
  TFiltrosArquivo oferecidos;
  std::u16string sArquivo = Texto(c.tmp, "notas.xlsx");
  std::u16string sSugerido;
  c.logica.DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo& filtros, std::u16string_view sSugestao) {
        oferecidos = filtros;
        sSugerido = sSugestao;
        return sArquivo;
      });
  EXPECT_FALSE(c.logica.TemNotas());
  c.logica.SalvarNotas();
  EXPECT_TRUE(oferecidos.empty());  // no dialog before the first run

  c.logica.Button2Click();
  ASSERT_TRUE(c.logica.TemNotas());
  c.visao.cursores.clear();
  bool bFechou = true;
  c.visao.aoProcessar = [&] {
    EXPECT_EQ(c.visao.sStatus, "Lendo as notas…");
    EXPECT_EQ(c.logica.ExecucoesEmAndamento(), 1);
    bFechou = c.logica.PodeFechar();
  };
  c.logica.SalvarNotas();
  EXPECT_EQ(oferecidos, (TFiltrosArquivo{"Pasta de trabalho do Excel (*.xlsx)", "CSV (*.csv)"}));
  EXPECT_EQ(sSugerido, Texto(c.tmp, "d/notas.xlsx"));
  EXPECT_FALSE(bFechou);
  EXPECT_EQ(c.visao.nFechamentos, 1);  // once the reading was over
  EXPECT_EQ(c.visao.sStatus, "Notas gravadas.");
  EXPECT_EQ(c.visao.cursores, (std::vector<bool>{true, false}));
  // Two files of one key with different bytes: both read to choose, then the row's.
  EXPECT_EQ(c.visao.gauge.Progress(), 3);
  EXPECT_EQ(c.visao.gauge.MaxValue(), 3);
  EXPECT_EQ(teste::LerArquivo(c.tmp.Caminho() / "notas.xlsx").substr(0, 2), "PK");
  EXPECT_TRUE(c.visao.erros.empty());

  sArquivo = Texto(c.tmp, "nao-existe/notas.csv");
  c.logica.SalvarNotas();
  ASSERT_EQ(c.visao.erros.size(), 1u);
  EXPECT_EQ(c.visao.erros[0].rfind("Não foi possível gravar as notas: ", 0), 0u);
  EXPECT_EQ(c.visao.cursores.back(), false);

  // The conferência's dialog offers what it saves.
  c.logica.SalvarConferencia();
  EXPECT_EQ(oferecidos, (TFiltrosArquivo{"Conferência CSV (*.csv)"}));
}

// "Conferir com a EFD…": nothing before a run; then the EFD files chosen against the last run,
// written where the save dialog says; the box says how many differences, what could not be read,
// and that the last run read by name only.
TEST(Formulario, ConferirComAEfd) {
  TCenario c(0);
  teste::EscreverArquivo(c.tmp.Caminho() / "o" / (kChave + "-procNFe.xml"),
                         teste::NotaCompleta(kChave, 2));
  // The company's July, with nothing booked: its note is not booked.
  teste::EscreverArquivo(c.tmp.Caminho() / "sped" / "julho.txt",
                         "|0000|019|0|01072026|31072026|EMPRESA|11222333000181||SP||||||A|1|\r\n"
                         "|9999|2|\r\n");
  teste::EscreverArquivo(c.tmp.Caminho() / "sped" / "recibo.txt", "%PDF-1.4\n");
  std::vector<std::u16string> escolhidos = {Texto(c.tmp, "sped/julho.txt"),
                                            Texto(c.tmp, "sped/recibo.txt")};
  TFiltrosArquivo filtrosEfd;
  c.logica.DefinirSeletorEfd([&](std::u16string_view, const TFiltrosArquivo& filtros) {
    filtrosEfd = filtros;
    return escolhidos;
  });
  std::u16string sSugerido;
  c.logica.DefinirSeletorRelatorio(
      [&](std::u16string_view, const TFiltrosArquivo&, std::u16string_view sSugestao) {
        sSugerido = sSugestao;
        return Texto(c.tmp, "conferencia.xlsx");
      });
  EXPECT_FALSE(c.logica.TemConferenciaEfd());
  c.logica.ConferirEfd();
  EXPECT_TRUE(filtrosEfd.empty());  // no dialog before the first run

  c.logica.Button2Click();
  c.visao.mensagens.clear();
  c.logica.ConferirEfd();
  EXPECT_EQ(filtrosEfd, (TFiltrosArquivo{"EFD ICMS/IPI (*.txt)"}));
  EXPECT_EQ(sSugerido, Texto(c.tmp, "d/conferencia-efd.xlsx"));
  EXPECT_EQ(c.visao.sStatus, "1 divergência com a EFD.");
  ASSERT_EQ(c.visao.mensagens.size(), 1u);
  const std::string& sCaixa = c.visao.mensagens[0];
  EXPECT_EQ(sCaixa.rfind("1 divergência com a EFD.\n", 0), 0u) << sCaixa;
  EXPECT_NE(sCaixa.find("recibo.txt: não é um arquivo da EFD ICMS/IPI"), std::string::npos)
      << sCaixa;
  EXPECT_NE(sCaixa.find("só pelo nome"), std::string::npos) << sCaixa;
  EXPECT_EQ(teste::LerArquivo(c.tmp.Caminho() / "conferencia.xlsx").substr(0, 2), "PK");
  EXPECT_TRUE(c.visao.erros.empty());

  // Cancelled in the open dialog: nothing asked further.
  escolhidos.clear();
  sSugerido.clear();
  c.logica.ConferirEfd();
  EXPECT_TRUE(sSugerido.empty());
}

}  // namespace
}  // namespace ordivax

namespace ordivax {
namespace {

std::string Assinado(const char* sNome) {
  return teste::LerArquivo(std::filesystem::path(ORDIVAX_ASSINADOS) / sNome);
}

// "Certificados da ICP-Brasil…": a bundle that cannot be read is refused and changes nothing; one
// that can is said, checks the next runs' signatures and is remembered; empty leaves the
// built-in authorities only.
TEST(Formulario, CertificadosDaIcpBrasil) {
  TCenario c(0);
  teste::EscreverArquivo(c.tmp.Caminho() / "o" / (kChave + "-procNFe.xml"), Assinado("nota.xml"));
  teste::EscreverArquivo(c.tmp.Caminho() / "acs" / "raiz.crt", Assinado("ac-raiz.pem"));
  teste::EscreverArquivo(c.tmp.Caminho() / "acs" / "ac.crt", Assinado("ac-ca.pem"));
  TPreferenciasDeTeste preferencias;
  preferencias.Definir(TItemMarcavel::Assinaturas, true);
  c.logica.DefinirPreferencias(&preferencias);
  std::u16string sResposta;
  std::u16string sAtual;
  c.logica.DefinirPerguntaTexto(
      [&](std::u16string_view, std::u16string_view, std::u16string_view s) {
        sAtual = s;
        return std::optional<std::u16string>(sResposta);
      });
  EXPECT_EQ(c.logica.TextoMenuCadeia(), "Certificados da ICP-Brasil…");
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sStatus, "Organização concluída: 1 com assinatura inválida.");

  sResposta = Texto(c.tmp, "nao-existe.zip");
  c.logica.PerguntarCadeia();
  ASSERT_EQ(c.visao.erros.size(), 1u);
  EXPECT_EQ(c.visao.erros.back().rfind("Não foi possível ler os certificados de", 0), 0u);
  EXPECT_EQ(preferencias.sCadeia, "");

  sResposta = Texto(c.tmp, "acs");
  c.logica.PerguntarCadeia();
  EXPECT_EQ(c.visao.mensagens.back(), "2 certificado(s) de AC acrescentado(s) de \"" +
                                          Utf16ParaUtf8(sResposta) +
                                          "\" para a conferência das assinaturas.");
  EXPECT_EQ(preferencias.sCadeia, Utf16ParaUtf8(sResposta));
  EXPECT_EQ(c.logica.TextoMenuCadeia(), "Certificados da ICP-Brasil: acs…");
  c.logica.Button2Click();
  EXPECT_EQ(c.visao.sStatus, "Arquivos organizados com sucesso.");

  // The next session finds it, shows it in the dialog, and an empty answer turns it off.
  TLogicaFormulario outra(c.visao, nullptr);
  outra.DefinirOpcoes(Em2026());
  outra.DefinirPreferencias(&preferencias);
  outra.DefinirPerguntaTexto([&](std::u16string_view, std::u16string_view, std::u16string_view s) {
    sAtual = s;
    return std::optional<std::u16string>(u"");
  });
  EXPECT_EQ(outra.Cadeia(), Utf16ParaUtf8(sResposta));
  outra.PerguntarCadeia();
  EXPECT_EQ(sAtual, sResposta);
  EXPECT_EQ(preferencias.sCadeia, "");
  EXPECT_EQ(outra.TextoMenuCadeia(), "Certificados da ICP-Brasil…");
}

}  // namespace
}  // namespace ordivax
