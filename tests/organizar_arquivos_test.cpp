/*
 * Exercises whole organising runs on real temporary folders: source files are written under names
 * that hold access keys, a run is made, and its result, the window operations it recorded and the
 * resulting destination tree are compared with exact expectations. TCenario holds the folders, the
 * system double and the recording window that most tests share, and the double makes folders or
 * copies fail on demand. Because operations are compared as one ordered list, a change in the
 * order of gauge steps, statuses or messages breaks these tests as surely as a wrong copy does.
 * The tests that need file-size limits or read-only folders are built outside Windows only. A last
 * small test covers the extraction of a file name from a path.
 */
#include "organize/organizar_arquivos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "organize/relatorio.h"
#include "tests/apoio.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ordivax {
namespace {

using teste::Arvore;
using teste::EscreverArquivo;
using teste::LerArquivo;
using teste::TJanelaGravadora;
using teste::TPastaTemporaria;
using teste::TSistemaDeTeste;
namespace fs = std::filesystem;
using Ops = std::vector<std::string>;

// A constant year keeps the outcomes the same whatever day the tests run; the keys below carry 26
// as their year.
const TRelogio kEm2026 = [] { return 2026; };

// A relative path written with '/' in the platform's separators.
std::string P(std::string s) {
  // Where the separator is already '/', this changes nothing.
  std::replace(s.begin(), s.end(), '/', static_cast<char>(kSeparador));
  return s;
}

// Valid keys of 2026 (CNPJ 11222333000181 unless said otherwise).
const std::string kNFe07 = "35260711222333000181550010000001231123456786";
// Reads as 35, 2608, the CNPJ, model 55, series 001, number 000000456 and, last, the check digit
// 7. Changing a digit by hand without working out the last one again makes the key invalid.
const std::string kNFe08 = "35260811222333000181550010000004561123456787";
// Model 65 instead of 55 after the CNPJ is what sends a file to NFCe rather than NFe.
const std::string kNFCe07 = "35260711222333000181650010000001231123456789";
const std::string kNFCe08 = "35260811222333000181650010000009991123456784";
const std::string kOutroEmitente =
    "35260712ABC34501DE35550010000000011123456784";  // 12ABC34501DE35

// What the window records first in a run that passes the input tests. There are three of them, so
// fOps[3] is the "Maximo" operation, which some tests read by index.
const std::string kIniciando[] = {"Progresso: 0", "Status: Organizando Arquivos",
                                  "Cursor: ampulheta"};

// The order of the members matters: both folders are built from tmp, so it must be declared before
// them.
struct TCenario {
  TPastaTemporaria tmp;
  fs::path origem = tmp.Caminho() / "origem";
  fs::path destino = tmp.Caminho() / "destino";
  TSistemaDeTeste sistema;
  TJanelaGravadora janela;

  TCenario() {
    fs::create_directories(origem);
    fs::create_directories(destino);
  }
  // Passing an empty sConteudo writes the relative path as the content, which gives files at
  // different paths different bytes. The default gives them the same bytes, so under one name they
  // would count as one document.
  void Arquivo(const std::string& sRelativo, const std::string& sConteudo = "<xml/>") {
    EscreverArquivo(origem / sRelativo, sConteudo.empty() ? sRelativo : sConteudo);
  }
  TResultadoOrganizacao Organizar() { return Organizar(origem.native(), destino.native()); }
  TResultadoOrganizacao Organizar(const TCaminho& sOrigem, const TCaminho& sDestino) {
    // Clearing lets a second run in the same scenario be compared on its own. The counters and
    // failure settings of sistema are not reset.
    janela.fOps.clear();
    // The options are given by position, the system first and the clock second; the others keep
    // their defaults.
    return OrganizarArquivos(sOrigem, sDestino, janela, {&sistema, kEm2026});
  }
};

// Joins pieces of an expected sequence in the order given, so a test can put its own steps between
// the common start and the ending.
Ops Juntar(std::initializer_list<std::vector<std::string>> partes) {
  Ops r;
  for (const auto& p : partes) {
    r.insert(r.end(), p.begin(), p.end());
  }
  return r;
}
// The same three operations as a vector, the type Juntar takes.
const std::vector<std::string> kInicio(std::begin(kIniciando), std::end(kIniciando));

// Asked to stop (Ctrl+C) in the middle: what was decided is filed whole, every entry after is
// "interrompido" with the reason and nothing of it is written, the report says so and the
// summary's counts still add up.
TEST(OrganizarArquivos, PararNoMeioDeixaOQueFoiFeitoInteiro) {
  TPastaTemporaria tmp;
  const fs::path origem = tmp.Caminho() / "o";
  const fs::path destino = tmp.Caminho() / "d";
  fs::create_directories(destino);
  for (std::uint32_t n = 1; n <= 40; ++n) {
    // Sizes run from 1001 to 1040 bytes, so no two sources are equal and a copy filed under the
    // wrong key would show.
    EscreverArquivo(
        origem / (teste::ChaveDeTeste("07", "11222333000181", "55", "001", n) + "-procNFe.xml"),
        std::string(1000 + n, 'x'));
  }
  std::atomic<bool> parar{false};
  // Replaces the recording of ProcessMessages with a counter, since the call serves here as the
  // moment to ask for the stop.
  struct TJanelaQuePara : TJanelaGravadora {
    std::atomic<bool>* parar = nullptr;
    int nProcessos = 0;
    void ProcessMessages() override {
      // The tenth call comes while entry 10 is being handled, and that entry is still copied: 10
      // copied and the other 30 of the 40 interrupted.
      if (++nProcessos == 10) {
        parar->store(true);  // as the signal handler does, between two decisions
      }
    }
  } janela;
  janela.parar = &parar;
  TSistemaDeTeste sistema;
  TOpcoesOrganizacao opcoes;
  opcoes.sistema = &sistema;
  opcoes.relogio = [] { return 2026; };
  opcoes.parar = &parar;
  const TResultadoOrganizacao r =
      OrganizarArquivos(origem.native(), destino.native(), janela, opcoes);
  EXPECT_EQ(r.fim, TFimOrganizacao::Interrompida);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 10u);
  EXPECT_EQ(r.Contar(TSituacao::Interrompido), 30u);
  EXPECT_EQ(janela.UltimoStatus(), "Organização interrompida: o que faltava não foi copiado.");
  EXPECT_EQ(LinhaResumo(r),
            "40 listados: 10 copiados, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 0 falhas, 30 interrompidos");
  const std::map<std::string, std::string> arvore = Arvore(destino);
  std::size_t nCopias = 0;
  for (const auto& [sCaminho, sConteudo] : arvore) {
    // The tree holds more than the copies, such as the empty NFCe folder, so they are picked out
    // by their ending.
    if (sCaminho.ends_with("-nfe.xml")) {
      ++nCopias;
      // The first 44 characters of a copy's name are its key, which leads back to the source it
      // must match byte for byte.
      const std::string sChave = fs::path(sCaminho).filename().string().substr(0, 44);
      EXPECT_EQ(sConteudo, LerArquivo(origem / (sChave + "-procNFe.xml"))) << sCaminho;
    }
  }
  EXPECT_EQ(nCopias, 10u);
  const std::string sRelatorio = TextoRelatorio(*r.registro);
  EXPECT_NE(sRelatorio.find(";interrompido;"), std::string::npos);
  // The line break right after the reason shows that it is the last field of its line.
  EXPECT_NE(sRelatorio.find(";interrompido pelo usuário\r\n"), std::string::npos) << sRelatorio;
}

// The source is tested before the destination, and the first failure ends the run. An empty path
// asks for the folder, while a missing path or a plain file is reported as a folder that does not
// exist.
TEST(OrganizarArquivos, TestesDeEntrada) {
  TCenario c;
  EscreverArquivo(c.tmp.Caminho() / "arquivo", "x");
  const TCaminho sOrigem = c.origem.native();
  const TCaminho sDestino = c.destino.native();
  const TCaminho sNada = (c.tmp.Caminho() / "nada").native();
  const TCaminho sArquivo = (c.tmp.Caminho() / "arquivo").native();
  const struct {
    TCaminho sOrigem, sDestino;
    std::string sTexto;
  } casos[] = {
      {TCaminho(), sNada, "Informe a pasta de origem"},  // the destination is not looked at
      {sNada, sDestino, "Pasta de origem não existe"},
      {sArquivo, sDestino, "Pasta de origem não existe"},
      {CaminhoDeUtf8("   "), sDestino, "Pasta de origem não existe"},  // blanks are not empty
      {sOrigem, TCaminho(), "Informe a pasta de destino"},
      {sOrigem, sNada, "Pasta de destino não existe"},
      {sOrigem, sArquivo, "Pasta de destino não existe"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sTexto);
    const TResultadoOrganizacao r = c.Organizar(caso.sOrigem, caso.sDestino);
    EXPECT_EQ(r.fim, TFimOrganizacao::EntradaInvalida);
    // The run stops before the hourglass cursor and the "Organizando" status, so these four
    // operations are the whole record.
    EXPECT_EQ(c.janela.fOps, (Ops{"Progresso: 0", "Mensagem: " + caso.sTexto,
                                  "Status: " + caso.sTexto, "Cursor: normal"}));
  }
  EXPECT_TRUE(fs::is_empty(c.destino));
}

TEST(OrganizarArquivos, SemEmitenteParaNadaCriado) {
  // Nothing listed; nothing recognised; the first recognised entry with a bad key.
  const struct {
    // The first recognised entry in listing order gives the issuer for the whole run, so the valid
    // key in b/ does not make up for a bad one in a/. In the case with 'x' before the key
    // everything shifts by one, and the state code is read as "x3".
    std::vector<std::string> arquivos;
    std::string sMensagem;
  } casos[] = {
      {{}, "A chave de acesso deve conter 44 caracteres."},
      {{"a.txt", "b/NFe.xml", "c-PROCNFE.XML"}, "A chave de acesso deve conter 44 caracteres."},
      {{"a/curta-procNFe.xml", "b/" + kNFe07 + "-procNFe.xml"},
       "A chave de acesso deve conter 44 caracteres."},
      {{"a/x" + kNFe07 + "-procNFe.xml", "b/" + kNFe07 + "-procNFe.xml"}, "Código da UF inválido."},
      {{"a/" + kNFe07.substr(0, 43) + "9-procNFe.xml", "b/" + kNFe07 + "-procNFe.xml"},
       "A chave informada é inválida."},
      // A key the check digit cannot weigh stops the run the same way, with the error's text.
      {{"a/" + kNFe07.substr(0, 30) + "X" + kNFe07.substr(31) + "-procNFe.xml"},
       "'X' is not a valid integer value"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sMensagem);
    // A new scenario for each case, so the files of one are not listed in the next.
    TCenario c;
    for (const auto& a : caso.arquivos) {
      c.Arquivo(a);
    }
    const TResultadoOrganizacao r = c.Organizar();
    EXPECT_EQ(r.fim, TFimOrganizacao::EmitenteInvalido);
    EXPECT_EQ(c.janela.fOps, Juntar({kInicio,
                                     {"Maximo: " + std::to_string(caso.arquivos.size()),
                                      "Mensagem: " + caso.sMensagem, "Cursor: normal"}}));
    EXPECT_TRUE(fs::is_empty(c.destino));
  }
}

// The numbers that begin the paths fix the listing order, so file n is entry n, and "9/z" is the
// tenth. Of the ten, 3 and 10 are not recognised and 6 has a bad check digit, which leaves seven
// copies.
TEST(OrganizarArquivos, CaminhoNormalComTodasAsRegras) {
  TCenario c;
  c.Arquivo("1/" + kNFe07 + "-procNFe.xml", "nfe07");
  c.Arquivo("2/" + kNFCe08 + "-procNFe.xml", "nfce08");
  c.Arquivo("3/leia-me.txt", "texto");
  c.Arquivo("4/" + kNFe07 + "_110111_01-procEventoNFe.xml", "canc");
  c.Arquivo("5/" + kNFe08 + "_110110_02-procEventoNFe.xml", "cce");
  // The right check digit of this key is 7. A bad key after the first recognised entry is passed
  // over and the run still ends in success.
  c.Arquivo("6/" + kNFe08.substr(0, 43) + "0-procNFe.xml", "dv errado");
  // Another issuer's note, filed below the first entry's CNPJ all the same.
  c.Arquivo("7/" + kOutroEmitente + "-procNFe.xml", "outro");
  // Only the folder carries the "-procNFe.xml" mark: recognition looks at the whole path, while
  // the key comes from the file name.
  c.Arquivo("8-procNFe.xml/" + kNFCe07 + ".dat", "pasta reconhecida");
  // The mark need not end the name. This has the key of entry 8 with other bytes, so it becomes
  // "-nfe-2.xml".
  c.Arquivo("9/" + kNFCe07 + "-procNFe.xml.bak", "nfce07");
  c.Arquivo("9/z", "ultimo");
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(r.nCopiados, 7u);

  // Every file goes below the first recognised entry's CNPJ; model, month and name come from
  // each file's own key.
  const std::string C = "11222333000181/";
  EXPECT_EQ(Arvore(c.destino), (std::map<std::string, std::string>{
                                   {C + "NFe/202607/" + kNFe07 + "-nfe.xml", "nfe07"},
                                   {C + "NFe/202607/" + kNFe07 + "-eve-canc.xml", "canc"},
                                   {C + "NFe/202608/" + kNFe08 + "-eve-cce.xml", "cce"},
                                   {C + "NFe/202607/" + kOutroEmitente + "-nfe.xml", "outro"},
                                   {C + "NFCe/202608/" + kNFCe08 + "-nfe.xml", "nfce08"},
                                   {C + "NFCe/202607/" + kNFCe07 + "-nfe.xml", "pasta reconhecida"},
                                   {C + "NFCe/202607/" + kNFCe07 + "-nfe-2.xml", "nfce07"},
                               }));
  std::vector<std::string> passos;
  // Entry 3 is not recognised, yet it moves the gauge and processes messages like those that are
  // copied.
  for (int i : {1, 2, 3, 4, 5}) {
    passos.push_back("Progresso: " + std::to_string(i));
    passos.push_back("Processar");
  }
  // Entry 6 has a wrong check digit: no gauge step, no message processing.
  for (int i : {7, 8, 9, 10}) {
    passos.push_back("Progresso: " + std::to_string(i));
    passos.push_back("Processar");
  }
  EXPECT_EQ(c.janela.fOps,
            Juntar({kInicio,
                    {"Maximo: 10"},
                    passos,
                    {"Status: Arquivos organizados com sucesso.", "Cursor: normal"}}));
}

// All five sources have the same name and bytes and lie in different folders. The key is model 55,
// so nothing goes to NFCe, but that folder must exist afterwards.
TEST(OrganizarArquivos, PastasDoEmitenteSempreCriadasEMesTestadoUmaVez) {
  TCenario c;
  for (int i = 0; i < 5; ++i) {
    c.Arquivo(std::to_string(i) + "/" + kNFe07 + "-procNFe.xml", "igual");
  }
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::Sucesso);
  EXPECT_TRUE(fs::is_directory(c.destino / "11222333000181" / "NFCe"));
  // Two issuer folders and one month folder, created once each (and the index's); the month
  // folder is tested once, not once per file.
  EXPECT_EQ(c.sistema.nPastasCriadas, 4);
  EXPECT_EQ(c.sistema.nTestesDePasta, 2 + 2 + 1);
  // Five identical files are one document: one copy, replaced by each.
  EXPECT_EQ(Arvore(c.destino).size(), 2u);
}

// Events other than the cancellation share the "-eve-cce" name here, so content decides. In order:
// a takes the plain name, b differs and takes -2, c equals a and adds nothing, d differs from both
// and takes -3, e equals b.
TEST(OrganizarArquivos, VariosArquivosParaOMesmoNomeNenhumSePerde) {
  TCenario c;
  const std::string k = kNFe07;
  c.Arquivo("a/" + k + "_110110_01-procEventoNFe.xml", "cce 1");
  c.Arquivo("b/" + k + "_110110_02-procEventoNFe.xml", "cce 2");
  c.Arquivo("c/" + k + "_210200_01-procEventoNFe.xml", "cce 1");  // same bytes as a
  c.Arquivo("d/" + k + "_210210_01-procEventoNFe.xml", "manifestacao");
  c.Arquivo("e/" + k + "_110110_02-procEventoNFe.xml.bak", "cce 2");
  const fs::path pasta = c.destino / "11222333000181" / "NFe" / "202607";
  // A copy left by an earlier run is replaced by the first file of the name.
  EscreverArquivo(pasta / (k + "-eve-cce.xml"), "antigo");
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::Sucesso);
  const auto esperado = std::map<std::string, std::string>{
      {k + "-eve-cce.xml", "cce 1"},
      {k + "-eve-cce-2.xml", "cce 2"},
      {k + "-eve-cce-3.xml", "manifestacao"},
  };
  EXPECT_EQ(Arvore(pasta), esperado);
  // A second run over the same folders yields the same tree.
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::Sucesso);
  // Numbering starts again in each run, so the numbered copies are replaced too; otherwise a
  // second run would go on to -4.
  EXPECT_EQ(Arvore(pasta), esperado);
}

TEST(OrganizarArquivos, NomeCujaPrimeiraCopiaFalhouFicaParaOProximo) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "_110110_01-procEventoNFe.xml", "falha");
  c.Arquivo("b/" + kNFe07 + "_110110_02-procEventoNFe.xml", "segundo");
  c.Arquivo("c/" + kNFe07 + "_110110_03-procEventoNFe.xml", "terceiro");
  // The text is sought in the path of the source, so only the file in a/ fails.
  c.sistema.sFalharCopia = "_01-";
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(r.nFalhas, 1u);
  // A name is taken only by a copy that succeeded: the second file gets the plain name and the
  // third gets -2, with no gap left by the first.
  EXPECT_EQ(Arvore(c.destino / "11222333000181" / "NFe" / "202607"),
            (std::map<std::string, std::string>{{kNFe07 + "-eve-cce.xml", "segundo"},
                                                {kNFe07 + "-eve-cce-2.xml", "terceiro"}}));
}

TEST(OrganizarArquivos, FalhasSaoContadasEListadas) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml");
  c.Arquivo("b/" + kNFCe07 + "-procNFe.xml");
  c.Arquivo("c/" + kNFe08 + "-procNFe.xml");
  // Fails each folder whose path contains the text: first the issuer's NFCe folder, then the month
  // folder that b/ needs. With the copy refused in c/, that makes three failures from three files,
  // one of which was copied.
  c.sistema.sFalharPasta = "NFCe";
  c.sistema.sFalharCopia = P("/c/");
  c.sistema.sMotivo = "Permission denied";
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(r.nFalhas, 3u);
  const std::string sRaiz = Utf8DeCaminho(c.destino.native()) + P("/11222333000181/");
  const std::string sOrigem = Utf8DeCaminho(c.origem.native());
  // Failed entries still move the gauge. The box lists the failures in the order they happened, a
  // folder's own failure without a source in front, and comes after the final status.
  EXPECT_EQ(c.janela.fOps,
            Juntar({kInicio,
                    {"Maximo: 3", "Progresso: 1", "Processar", "Progresso: 2", "Processar",
                     "Progresso: 3", "Processar", "Status: Organização concluída com 3 falha(s).",
                     "Mensagem: " + sRaiz + "NFCe: Permission denied\n" + sOrigem + P("/b/") +
                         kNFCe07 + "-procNFe.xml: não foi possível criar a pasta " + sRaiz +
                         P("NFCe/202607") + ": Permission denied\n" + sOrigem + P("/c/") + kNFe08 +
                         "-procNFe.xml: Permission denied",
                     "Cursor: normal"}}));
  // The month folder of c/ was created before its copy failed, so it stays behind, empty.
  EXPECT_EQ(Arvore(c.destino / "11222333000181"),
            (std::map<std::string, std::string>{{"NFe/202607/" + kNFe07 + "-nfe.xml", "<xml/>"},
                                                {"NFe/202608/", ""}}));
}

TEST(OrganizarArquivos, MaisDeDezFalhasResumidas) {
  TCenario c;
  for (int i = 0; i < 13; ++i) {
    c.Arquivo(std::to_string(100 + i) + "/" + kNFe07 + "-procNFe.xml", std::to_string(i));
  }
  // Every source path contains this text, so all 13 copies fail.
  c.sistema.sFalharCopia = "procNFe";
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::ComFalhas);
  // The box is the last operation but one, since the cursor goes back to normal after it.
  const std::string sCaixa = c.janela.fOps[c.janela.fOps.size() - 2];
  // Ten failures on a line each and a closing line for the other three make eleven lines, hence
  // ten line breaks.
  EXPECT_EQ(std::count(sCaixa.begin(), sCaixa.end(), '\n'), 10);
  EXPECT_TRUE(sCaixa.ends_with("\ne mais 3.")) << sCaixa;
}

TEST(OrganizarArquivos, ArquivoQueSomeDepoisDaListagem) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml");
  c.Arquivo("b/" + kNFe08 + "-procNFe.xml");
  // Runs just before a copy, when the listing is done, so the file is counted in the run but gone
  // when it is needed.
  c.sistema.antesDeCopiar = [](const TCaminho& s) {
    if (Utf8DeCaminho(s).find(P("/b/")) != std::string::npos) {
      fs::remove(s);
    }
  };
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(r.nCopiados, 1u);
  EXPECT_EQ(r.nFalhas, 1u);
}

// The same kind of error that stops a run at its first recognised entry only skips the entry once
// the issuer is known.
TEST(OrganizarArquivos, ErroDeConversaoNaSegundaPassagemEhPulado) {
  TCenario c;
  std::string sRuim = kNFe08;
  // A letter where the key must have a digit, so the check digit cannot be worked out.
  sRuim[40] = 'Q';
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml");
  c.Arquivo("b/" + sRuim + "-procNFe.xml");
  c.Arquivo("c/" + kNFe08 + "-procNFe.xml");
  c.Arquivo("d/" + sRuim + "-procNFe.xml");
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::Sucesso);
  // Entries 2 and 4 leave no gauge step and no message, and do not count as failures.
  EXPECT_EQ(c.janela.fOps,
            Juntar({kInicio,
                    {"Maximo: 4", "Progresso: 1", "Processar", "Progresso: 3", "Processar",
                     "Status: Arquivos organizados com sucesso.", "Cursor: normal"}}));
}

TEST(OrganizarArquivos, DestinoComSeparadorFinalEDentroDaOrigem) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml", "nfe");
  const fs::path destino = c.origem / "saida";
  fs::create_directories(destino);
  const TCaminho sDestino = destino.native() + kSeparador;
  EXPECT_EQ(c.Organizar(c.origem.native(), sDestino).fim, TFimOrganizacao::Sucesso);
  // Index 3 follows the three starting operations. One file is listed, though the destination lies
  // inside the source.
  EXPECT_EQ(c.janela.fOps[3], "Maximo: 1");
  // Copies of a run are not in its listing, nor in a later run's: the destination is never a
  // source.
  EXPECT_EQ(c.Organizar(c.origem.native(), sDestino).fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(c.janela.fOps[3], "Maximo: 1");
  EXPECT_EQ(Arvore(destino).size(), 2u);
  // The destination the source itself: the copies stand beside the sources, as ever.
  TCenario mesma;
  // Here leaving the destination out of the listing would leave nothing to organise, so the source
  // must still be read.
  mesma.Arquivo("a/" + kNFe07 + "-procNFe.xml", "nfe");
  EXPECT_EQ(mesma.Organizar(mesma.origem.native(), mesma.origem.native()).fim,
            TFimOrganizacao::Sucesso);
  EXPECT_TRUE(
      fs::exists(mesma.origem / "11222333000181" / "NFe" / "202607" / (kNFe07 + "-nfe.xml")));
}

TEST(OrganizarArquivos, OrigemFicaIntacta) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml", std::string(300000, 'n'));
  c.Arquivo("b/" + kNFCe07 + "-procNFe.xml", "nfce");
  // Whole seconds, which every file system keeps exactly.
  const auto tempo = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                              std::chrono::hours(24 * 400));
  for (const auto& e : fs::recursive_directory_iterator(c.origem)) {
    if (e.is_regular_file()) {
      fs::last_write_time(e.path(), tempo);
    }
  }
  // Taken after the times are set; it compares paths and contents, and the times are checked apart
  // at the end.
  const auto antes = Arvore(c.origem);
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(Arvore(c.origem), antes);
  const fs::path copia = c.destino / "11222333000181" / "NFe" / "202607" / (kNFe07 + "-nfe.xml");
  EXPECT_EQ(LerArquivo(copia), std::string(300000, 'n'));
  // The copy keeps the source's modification time; the source keeps it too.
  EXPECT_EQ(fs::last_write_time(copia), tempo);
  for (const auto& e : fs::recursive_directory_iterator(c.origem)) {
    if (e.is_regular_file()) {
      EXPECT_EQ(fs::last_write_time(e.path()), tempo);
    }
  }
}

#ifndef _WIN32
// File names here are plain bytes and need not be valid UTF-8. In a/ the bad bytes come after the
// key, which is still read whole; in b/ a bad byte comes before it and shifts it; in c/ there is a
// cut-off sequence and no key.
TEST(OrganizarArquivos, NomeComBytesInvalidosNaoQuebra) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "\xff\xfe-procNFe.xml", "nfe");
  c.Arquivo("b/\xff" + kNFe08 + "-procNFe.xml", "ruim");
  c.Arquivo("c/\xc3(-procNFe.xml", "ruim");
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(Arvore(c.destino).count("11222333000181/NFe/202607/" + kNFe07 + "-nfe.xml"), 1u);
}

TEST(OrganizarArquivos, CopiaInterrompidaNaoEstragaACopiaAnterior) {
  TCenario c;
  // 1 MiB, well over the 64 KiB limit set below, so the copy fails after part of it has been
  // written.
  const std::string sGrande(1 << 20, 'g');
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml", sGrande);
  const fs::path pasta = c.destino / "11222333000181" / "NFe" / "202607";
  EscreverArquivo(pasta / (kNFe07 + "-nfe.xml"), "boa");
  // A file-size limit makes the copy fail half-way, as a full disk would.
  struct sigaction ignorar {};
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error the run can report.
  struct sigaction anterior {};
  ignorar.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignorar, &anterior);
  rlimit limite{};
  getrlimit(RLIMIT_FSIZE, &limite);
  // Only the soft limit is lowered: a process without privileges could not raise the hard one
  // again.
  const rlimit apertado{64 * 1024, limite.rlim_max};
  setrlimit(RLIMIT_FSIZE, &apertado);
  const TResultadoOrganizacao r = c.Organizar();
  // Put back before anything is checked, as the limit holds for the whole process and would also
  // affect files written by later tests.
  setrlimit(RLIMIT_FSIZE, &limite);
  sigaction(SIGXFSZ, &anterior, nullptr);
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_NE(c.janela.fOps[c.janela.fOps.size() - 2].find("File too large"), std::string::npos);
  // The earlier copy is untouched and no temporary file is left.
  EXPECT_EQ(Arvore(pasta), (std::map<std::string, std::string>{{kNFe07 + "-nfe.xml", "boa"}}));
}

// Makes a folder read-only for everybody, root included: without write permission for other
// users, immutable for root (where the file system allows it). Undone when destroyed.
class TSomenteLeitura {
 public:
  explicit TSomenteLeitura(const fs::path& pasta) : fPasta(pasta) {
    // Root is not held back by permission bits, hence the immutable flag for it. For other users
    // read and search remain, so the folder can still be entered and listed.
    if (geteuid() != 0) {
      fs::permissions(pasta, fs::perms::owner_read | fs::perms::owner_exec);
      fbOk = true;
      return;
    }
    fbOk = Imutavel(true);
  }
  ~TSomenteLeitura() {
    // While the flag is set not even root can delete the folder, so it has to go before the
    // temporary folder is removed. It is cleared only if this object managed to set it.
    if (fbOk && geteuid() == 0) {
      Imutavel(false);
    }
  }
  // False when root could not set the flag, because the file system does not support it or the
  // process lacks the privilege; a test must then not count on the folder being read-only.
  bool Ok() const { return fbOk; }

 private:
  // Reads the current flags first and changes just the one bit, so the folder's others are kept.
  // Each step runs only if the one before succeeded, so flags that could not be read are never
  // written back.
  bool Imutavel(bool bLigar) {
    const int fd = ::open(fPasta.c_str(), O_RDONLY | O_DIRECTORY);
    int iFlags = 0;
    bool bOk = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &iFlags) == 0;
    iFlags = bLigar ? (iFlags | FS_IMMUTABLE_FL) : (iFlags & ~FS_IMMUTABLE_FL);
    bOk = bOk && ::ioctl(fd, FS_IOC_SETFLAGS, &iFlags) == 0;
    if (fd >= 0) {
      ::close(fd);
    }
    return bOk;
  }
  // Kept for the destructor, which opens the folder again to clear the flag.
  fs::path fPasta;
  bool fbOk = false;
};

TEST(OrganizarArquivos, DestinoSomenteLeitura) {
  TCenario c;
  c.Arquivo("a/" + kNFe07 + "-procNFe.xml");
  // Declared after the scenario, so it is destroyed first and the flag is cleared while the folder
  // still exists.
  const TSomenteLeitura somenteLeitura(c.destino);
  if (!somenteLeitura.Ok()) {
    GTEST_SKIP() << "este sistema de arquivos não deixa tornar a pasta somente leitura";
  }
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(r.nFalhas, 3u);  // both issuer folders and the file
  const std::string sCaixa = c.janela.fOps[c.janela.fOps.size() - 2];
  EXPECT_NE(sCaixa.find("permissão negada"), std::string::npos) << sCaixa;
  // Counting from the end: the cursor, the box, then this status.
  EXPECT_EQ(c.janela.fOps[c.janela.fOps.size() - 3],
            "Status: Organização concluída com 3 falha(s).");
}
#endif

}  // namespace
}  // namespace ordivax

namespace ordivax {
namespace {

// Accents and spaces appear in the source folders, in the file name after the key and in the
// destination. The text between the key and "-procNFe.xml" does not reach the copy's name.
TEST(OrganizarArquivos, NomesComAcentosEEspacos) {
  TCenario c;
  c.Arquivo("notas de março/ação/" + kNFe07 + " cópia-procNFe.xml", "nfe");
  const fs::path destino = c.tmp.Caminho() / "saída dos xmls";
  fs::create_directories(destino);
  EXPECT_EQ(c.Organizar(c.origem.native(), destino.native()).fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(Arvore(destino), (std::map<std::string, std::string>{
                                 {"11222333000181/NFCe/", ""},
                                 {"11222333000181/NFe/202607/" + kNFe07 + "-nfe.xml", "nfe"}}));
}

// A path that ends in a separator has an empty name. On Windows ':' separates as well, so
// "C:c.xml" gives "c.xml"; elsewhere it is an ordinary character and "a:b" stays whole.
TEST(NomeDoArquivo, ParteDepoisDoUltimoSeparador) {
  const struct {
    std::string sCaminho, sNome;
  } casos[] = {
      {P("a/b/c.xml"), "c.xml"}, {"c.xml", "c.xml"},      {P("a/b/"), ""},
#ifdef _WIN32
      {"C:c.xml", "c.xml"},      {"C:\\dados\\x:y", "y"},
#else
      {"a:b", "a:b"},
#endif
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(Utf8DeCaminho(NomeDoArquivo(CaminhoDeUtf8(caso.sCaminho))), caso.sNome)
        << caso.sCaminho;
  }
}

}  // namespace
}  // namespace ordivax
