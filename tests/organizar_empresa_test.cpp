// The run that files a client's folder (empresa): what it issued, what it received and what is
// neither, read from the documents as issuers write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "organize/organizar_arquivos.h"
#include "organize/resumo.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "validation/empresa.h"
#include "validation/mensagens.h"
#include "validation/util_texto.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::Arvore;
using teste::ChaveDeTeste;
using teste::Destinatario;
using teste::EscreverArquivo;
using teste::NotaCompleta;
using teste::Situacoes;
using TCenario = teste::TCenarioOrganizacao;

// Fourteen positions without punctuation, the form the access key carries and the destination
// folder is named by; the rows below also pass the same number with punctuation, to show both
// spellings reach one folder.
const std::string kEmpresa = "11222333000181";
const std::string kFilial = "11222333000262";      // the same root: another company for the books
const std::string kFornecedor = "12ABC34501DE35";  // alphanumeric
const std::string kOutra = "99888777000100";
// Eleven digits, while the issuer's place in a key has fourteen: an issuer who is a person is
// written as "000" plus this number, and the folder takes that padded form too.
const std::string kCpf = "52998224725";

// Parses the typed text with the same LerEmpresa the last test covers. A refusal is recorded with
// its message, but EXPECT does not stop the caller: it goes on with a default TEmpresa, so look at
// this failure first when later ones follow it.
TEmpresa Empresa(const std::string& sTexto) {
  std::string sErro;
  const std::optional<TEmpresa> empresa = LerEmpresa(sTexto, sErro);
  EXPECT_TRUE(empresa) << sErro;
  return empresa.value_or(TEmpresa{});
}

// bConteudo starts true here because who received a note is known from its XML. The first test
// passes false to show that, for files recognised by name, the answer does not depend on that
// option.
TOpcoesOrganizacao ParaEmpresa(const std::string& sEmpresa, bool bConteudo = true) {
  TOpcoesOrganizacao opcoes;
  opcoes.empresa = Empresa(sEmpresa);
  opcoes.bConteudo = bConteudo;
  return opcoes;
}

// The issuer is inside sChave, so a relation is set up by two arguments only: the key for who
// issued, sDest for who received. An empty sDest gives a note with no recipient, as the row "sem
// dest" uses.
std::string NotaDe(const std::string& sChave, const std::string& sDest) {
  return NotaCompleta(sChave, 2, 0, sDest);
}

// Changes the first occurrence only. A missing sDe fails the test and returns the text unchanged:
// without that check, a change in the sample documents would leave a row quietly testing the
// ordinary note instead of its variant.
std::string Substituir(std::string s, const std::string& sDe, const std::string& sPara) {
  const std::size_t i = s.find(sDe);
  EXPECT_NE(i, std::string::npos) << sDe;
  return i == std::string::npos ? s : s.replace(i, sDe.size(), sPara);
}

// One note in the client's folder, by its relation to the company. Rows whose file the name rule
// recognises run also without recognition by content: who received it is read all the same.
TEST(OrganizarEmpresa, CadaNotaPelaSuaRelacaoComAEmpresa) {
  // The arguments show up in the expected paths: "07" ends the folder 202607, and model "55" files
  // under NFe while "65" files under NFCe. So kNfceFornecedor, with "08" and "65", is expected in
  // NFCe/202608.
  const std::string kDaEmpresa = ChaveDeTeste("07", kEmpresa, "55", "001", 1);
  const std::string kDoFornecedor = ChaveDeTeste("07", kFornecedor, "55", "003", 77);
  const std::string kNfceFornecedor = ChaveDeTeste("08", kFornecedor, "65", "004", 5);
  const std::string kDaOutra = ChaveDeTeste("07", kOutra, "55", "001", 9);
  // The CPF is padded to the fourteen positions of the issuer. When this note is another
  // company's, the message gives the issuer back as 529.982.247-25, without the zeros.
  const std::string kDeUmaPessoa = ChaveDeTeste("07", "000" + kCpf, "55", "890", 3);
  // One file and one company per row. sSituacao and sCopia must agree: a row with a copy begins
  // its situation with "copiado", and a row without one gives the reason it belongs to another
  // company.
  struct TCaso {
    const char* sCaso;
    std::string sEmpresa;  // as typed
    std::string sNome;
    std::string sConteudo;
    std::string sSituacao;  // the report's, after the file's name
    std::string sCopia;     // below the destination; empty: none
    // Set only where sNome has a form the name rule knows, such as "-procNFe.xml". A row named
    // "NFe" plus the key needs its content to be recognised, so it must leave this false or its
    // second pass would fail.
    bool bPeloNome = false;
    // sSituacao is only how it begins: where a parser places an error differs by platform.
    bool bInicio = false;
  };
  // The issuer in the key is tried before the recipient in the XML. The first row's content is not
  // XML, yet it is filed as issued because the key suffices; with tpNF 0 the key still decides. A
  // supplier's note needs its dest: with kEmpresa there it goes to Recebidas, with kFilial it does
  // not, as the whole number is compared and not the root. A recipient's CPF is masked in the
  // message, an issuer's is not. The ISO-8859-1 row swaps the declaration and turns the two UTF-8
  // bytes C3 83 into the single byte C3.
  const std::vector<TCaso> casos = {
      {"emitida, reconhecida pelo nome (não precisa ser lida)", kEmpresa,
       kDaEmpresa + "-procNFe.xml", "não é lida", "copiado -> " + kDaEmpresa + "-nfe.xml",
       kEmpresa + "/NFe/202607/" + kDaEmpresa + "-nfe.xml", true},
      {"emitida com tpNF 0 (entrada que a empresa emite)", "11.222.333/0001-81",
       "NFe" + kDaEmpresa + ".xml",
       Substituir(NotaDe(kDaEmpresa, Destinatario("CNPJ", kOutra)), "<tpNF>1</tpNF>",
                  "<tpNF>0</tpNF>"),
       "copiado -> " + kDaEmpresa + "-nfe.xml",
       kEmpresa + "/NFe/202607/" + kDaEmpresa + "-nfe.xml"},
      {"recebida pelo CNPJ", kEmpresa, "NFe" + kDoFornecedor + ".xml",
       NotaDe(kDoFornecedor, Destinatario("CNPJ", kEmpresa)),
       "copiado -> " + kDoFornecedor + "-nfe.xml",
       kEmpresa + "/Recebidas/NFe/202607/" + kDoFornecedor + "-nfe.xml"},
      {"recebida, reconhecida pelo nome", kEmpresa, kDoFornecedor + "-procNFe.xml",
       NotaDe(kDoFornecedor, Destinatario("CNPJ", kEmpresa)),
       "copiado -> " + kDoFornecedor + "-nfe.xml",
       kEmpresa + "/Recebidas/NFe/202607/" + kDoFornecedor + "-nfe.xml", true},
      {"NFC-e recebida", kEmpresa, kNfceFornecedor + "-procNFe.xml",
       NotaDe(kNfceFornecedor, Destinatario("CNPJ", kEmpresa)),
       "copiado -> " + kNfceFornecedor + "-nfe.xml",
       kEmpresa + "/Recebidas/NFCe/202608/" + kNfceFornecedor + "-nfe.xml", true},
      {"recebida pelo CPF (a empresa é uma pessoa)", "529.982.247-25",
       "NFe" + kDoFornecedor + ".xml", NotaDe(kDoFornecedor, Destinatario("CPF", kCpf)),
       "copiado -> " + kDoFornecedor + "-nfe.xml",
       "000" + kCpf + "/Recebidas/NFe/202607/" + kDoFornecedor + "-nfe.xml"},
      {"emitida por uma pessoa (a pasta é 000 e o CPF)", kCpf, "NFe" + kDeUmaPessoa + ".xml",
       NotaDe(kDeUmaPessoa, Destinatario("CNPJ", kOutra)),
       "copiado -> " + kDeUmaPessoa + "-nfe.xml",
       "000" + kCpf + "/NFe/202607/" + kDeUmaPessoa + "-nfe.xml"},
      {"compra de uma pessoa: o CPF aparece mascarado", kEmpresa, "NFe" + kDoFornecedor + ".xml",
       NotaDe(kDoFornecedor, Destinatario("CPF", kCpf)),
       "de outra empresa (emitente 12.ABC.345/01DE-35, destinatário ***.982.247-**)", ""},
      {"empresa de CNPJ alfanumérico, digitado em minúsculas", "12.abc.345/01de-35",
       "NFe" + kDoFornecedor + ".xml", NotaDe(kDoFornecedor, Destinatario("CNPJ", kOutra)),
       "copiado -> " + kDoFornecedor + "-nfe.xml",
       kFornecedor + "/NFe/202607/" + kDoFornecedor + "-nfe.xml"},
      {"recebida pela empresa de CNPJ alfanumérico", kFornecedor, "NFe" + kDaOutra + ".xml",
       NotaDe(kDaOutra, Destinatario("CNPJ", kFornecedor)), "copiado -> " + kDaOutra + "-nfe.xml",
       kFornecedor + "/Recebidas/NFe/202607/" + kDaOutra + "-nfe.xml"},
      {"para outra empresa", kEmpresa, "NFe" + kDaOutra + ".xml",
       NotaDe(kDaOutra, Destinatario("CNPJ", kFornecedor)),
       "de outra empresa (emitente 99.888.777/0001-00, destinatário 12.ABC.345/01DE-35)", ""},
      {"para uma filial: outra empresa", kEmpresa, "NFe" + kDaOutra + ".xml",
       NotaDe(kDaOutra, Destinatario("CNPJ", kFilial)),
       "de outra empresa (emitente 99.888.777/0001-00, destinatário 11.222.333/0002-62)", ""},
      {"sem dest", kEmpresa, kNfceFornecedor + "-procNFe.xml", NotaDe(kNfceFornecedor, ""),
       "de outra empresa (emitente 12.ABC.345/01DE-35, sem destinatário)", "", true},
      {"destinatário estrangeiro", kEmpresa, "NFe" + kDaOutra + ".xml",
       NotaDe(kDaOutra, Destinatario("idEstrangeiro", "P1234567")),
       "de outra empresa (emitente 99.888.777/0001-00, destinatário estrangeiro P1234567)", ""},
      {"estrangeiro sem identificação", kEmpresa, "NFe" + kDaOutra + ".xml",
       NotaDe(kDaOutra, Destinatario("idEstrangeiro", "")),
       "de outra empresa (emitente 99.888.777/0001-00, destinatário estrangeiro)", ""},
      {"de uma pessoa para outra empresa: o CPF do emitente", kEmpresa,
       "NFe" + kDeUmaPessoa + ".xml", NotaDe(kDeUmaPessoa, Destinatario("CNPJ", kOutra)),
       "de outra empresa (emitente 529.982.247-25, destinatário 99.888.777/0001-00)", ""},
      {"XML que não se lê: nunca adivinhada como recebida", kEmpresa,
       kDoFornecedor + "-procNFe.xml", "<nfeProc><NFe>",
       "de outra empresa (emitente 12.ABC.345/01DE-35, destinatário não lido: XML malformado na "
       "linha 1",
       "", true, true},
      {"ISO-8859-1", kEmpresa, kDoFornecedor + "-procNFe.xml",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
           Substituir(Substituir(NotaDe(kDoFornecedor, Destinatario("CNPJ", kEmpresa)),
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""),
                      "S\xC3\x83O PAULO", "S\xC3O PAULO"),
       "copiado -> " + kDoFornecedor + "-nfe.xml",
       kEmpresa + "/Recebidas/NFe/202607/" + kDoFornecedor + "-nfe.xml", true},
  };
  for (const TCaso& caso : casos) {
    for (const bool bConteudo : {true, false}) {
      // Without reading content these files would be reported as not recognised, which says
      // nothing about their relation to the company.
      if (!bConteudo && !caso.bPeloNome) {
        continue;
      }
      SCOPED_TRACE(std::string(caso.sCaso) + (bConteudo ? "" : ", só pelo nome"));
      // A new source and destination for each pass. If they were shared, the second pass would
      // find the first one's copy and report it as equal to the existing file, not as copied.
      TCenario c;
      EscreverArquivo(c.origem / "a" / caso.sNome, caso.sConteudo);
      const TResultadoOrganizacao r = c.Organizar(ParaEmpresa(caso.sEmpresa, bConteudo));
      // A note of another company, or one whose recipient could not be read, is an outcome and not
      // a failure: the run still ends in success.
      EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
      const std::vector<std::string> situacoes = Situacoes(r, c.origem);
      // ASSERT, because situacoes[0] is read below. It leaves the whole test, so the remaining
      // rows do not run after it fails.
      ASSERT_EQ(situacoes.size(), 1u);
      const std::string sEsperada = "a/" + caso.sNome + ": " + caso.sSituacao;
      // For a row with bInicio, only as many characters as expected are compared, so the malformed
      // XML row checks up to "linha 1" and ignores what follows. If the actual text is shorter,
      // substr returns all of it and the comparison fails normally.
      EXPECT_EQ(caso.bInicio ? situacoes[0].substr(0, sEsperada.size()) : situacoes[0], sEsperada);
      if (!caso.sCopia.empty()) {
        EXPECT_EQ(Arvore(c.destino).count(caso.sCopia), 1u);
      }
      // This covers the rows with an empty sCopia, where no path is looked up: nothing may be
      // counted as copied.
      EXPECT_EQ(r.Contar(TSituacao::Copiado), caso.sCopia.empty() ? 0u : 1u);
    }
  }
}

// Events follow their notes: beside a received one even when listed before it, with another
// company's one when that is in the run, and by their key otherwise. An inutilização is the
// company's when its CNPJ is.
TEST(OrganizarEmpresa, EventosSeguemSuasNotas) {
  TCenario c;
  const std::string kPropria = ChaveDeTeste("07", kEmpresa, "55", "001", 1);
  const std::string kRecebida = ChaveDeTeste("07", kFornecedor, "55", "003", 77);
  const std::string kAlheia = ChaveDeTeste("07", kOutra, "55", "001", 9);
  // The note for this key is never written to the source. Its event can be placed only by the key:
  // the issuer is not the company, so it goes to Recebidas, and the "06" gives 202606.
  const std::string kForaDaPasta = ChaveDeTeste("06", kFornecedor, "55", "003", 50);
  // Listed in this order: each event before its note.
  EscreverArquivo(c.origem / "1" / (kPropria + "_110111_01-procEventoNFe.xml"), "canc");
  // The contents of these events are plain words, not XML: the file's name alone supplies the key
  // and the event type. 110110 becomes "-eve-cce" and 110111 becomes "-eve-canc".
  EscreverArquivo(c.origem / "1" / (kRecebida + "_110110_01-procEventoNFe.xml"), "cce");
  EscreverArquivo(c.origem / "1" / (kAlheia + "_110111_01-procEventoNFe.xml"), "canc");
  EscreverArquivo(c.origem / "1" / (kForaDaPasta + "_210200_01-procEventoNFe.xml"), "ciencia");
  EscreverArquivo(c.origem / "2" / ("NFe" + kPropria + ".xml"),
                  NotaDe(kPropria, Destinatario("CNPJ", kOutra)));
  EscreverArquivo(c.origem / "2" / ("NFe" + kRecebida + ".xml"),
                  NotaDe(kRecebida, Destinatario("CNPJ", kEmpresa)));
  // Neither side is the company. The event of this note was written under "1", so its outcome has
  // to wait for what is read here under "2".
  EscreverArquivo(c.origem / "2" / ("NFe" + kAlheia + ".xml"),
                  NotaDe(kAlheia, Destinatario("CNPJ", kFornecedor)));
  // An inutilização has an issuer and no recipient, so its message below names only the issuer.
  teste::TInutilizacaoDeTeste propria;
  propria.sEmitente = kEmpresa;
  teste::TInutilizacaoDeTeste alheia;
  alheia.sEmitente = kOutra;
  EscreverArquivo(c.origem / "3" / "inut-propria.xml", teste::InutilizacaoAceita(propria));
  EscreverArquivo(c.origem / "3" / "inut-alheia.xml", teste::InutilizacaoAceita(alheia));

  TOpcoesOrganizacao opcoes = ParaEmpresa(kEmpresa);
  opcoes.bConferencia = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  // Shared by the note and its event. The event's content is just "canc" and could not supply a
  // recipient, so finding the same text there shows that the event took its note's reason.
  const std::string kDeOutra =
      "de outra empresa (emitente 99.888.777/0001-00, destinatário 12.ABC.345/01DE-35)";
  EXPECT_EQ(Situacoes(r, c.origem),
            (std::vector<std::string>{
                "1/" + kForaDaPasta + "_210200_01-procEventoNFe.xml: copiado -> " + kForaDaPasta +
                    "-eve-cce.xml",
                "1/" + kPropria + "_110111_01-procEventoNFe.xml: copiado -> " + kPropria +
                    "-eve-canc.xml",
                "1/" + kRecebida + "_110110_01-procEventoNFe.xml: copiado -> " + kRecebida +
                    "-eve-cce.xml",
                "1/" + kAlheia + "_110111_01-procEventoNFe.xml: " + kDeOutra,
                "2/NFe" + kPropria + ".xml: copiado -> " + kPropria + "-nfe.xml",
                "2/NFe" + kRecebida + ".xml: copiado -> " + kRecebida + "-nfe.xml",
                "2/NFe" + kAlheia + ".xml: " + kDeOutra,
                "3/inut-alheia.xml: de outra empresa (emitente 99.888.777/0001-00)",
                "3/inut-propria.xml: copiado -> " + teste::IdInutilizacao(propria) + "-inu.xml",
            }));
  const std::map<std::string, std::string> arvore = Arvore(c.destino);
  // Only paths are compared, in the map's sorted order. An entry ending in "/" is a folder with
  // nothing in it: NFCe is expected both for the company and under Recebidas although no NFC-e was
  // in the run.
  std::vector<std::string> copias;
  for (const auto& [s, conteudo] : arvore) {
    copias.push_back(s);
  }
  EXPECT_EQ(copias, (std::vector<std::string>{
                        kEmpresa + "/NFCe/",
                        kEmpresa + "/NFe/202607/" + kPropria + "-eve-canc.xml",
                        kEmpresa + "/NFe/202607/" + kPropria + "-nfe.xml",
                        kEmpresa + "/NFe/202607/" + teste::IdInutilizacao(propria) + "-inu.xml",
                        kEmpresa + "/Recebidas/NFCe/",
                        kEmpresa + "/Recebidas/NFe/202606/" + kForaDaPasta + "-eve-cce.xml",
                        kEmpresa + "/Recebidas/NFe/202607/" + kRecebida + "-eve-cce.xml",
                        kEmpresa + "/Recebidas/NFe/202607/" + kRecebida + "-nfe.xml",
                    }));
  // Four events, three notes and two inutilizações make the 9. The three that belong to kOutra,
  // one of each kind, are left out, which gives 6 copies.
  EXPECT_EQ(LinhaResumo(r),
            "9 listados: 6 copiados, 0 iguais ao existente, 0 não reconhecidos, 0 com chave "
            "inválida, 3 de outra empresa, 0 falhas");
  // The check is of the company's own series: its note, its cancellation, its inutilização.
  ASSERT_TRUE(r.conferencia);
  // The received notes are series 003 of another issuer and must not add a series here, nor may
  // the cancellation of kAlheia add to the count below.
  EXPECT_EQ(r.conferencia->totais.nSeries, 1u);
  EXPECT_EQ(r.conferencia->totais.nCanceladas, 1u);
  for (const TLinhaConferencia& l : r.conferencia->linhas) {
    EXPECT_EQ(r.conferencia->Emitente(l), kEmpresa);
  }

  // A preview decides the same; a second run finds every copy equal and writes nothing.
  TOpcoesOrganizacao previa = ParaEmpresa(kEmpresa);
  // Run after the real one, over the same destination, so the six files already exist and the
  // preview reports them as equal instead of as copied.
  previa.bSimular = true;
  const TResultadoOrganizacao p = c.Organizar(previa);
  EXPECT_EQ(p.Contar(TSituacao::IgualAoExistente), 6u);
  EXPECT_EQ(p.Contar(TSituacao::DeOutraEmpresa), 3u);
  // The counter has accumulated since the scenario began and holds the first run's writes; without
  // this reset the zero expected below could not hold.
  c.sistema.nEscritas = 0;
  const TResultadoOrganizacao de_novo = c.Organizar(ParaEmpresa(kEmpresa));
  EXPECT_EQ(de_novo.Contar(TSituacao::IgualAoExistente), 6u);
  EXPECT_EQ(c.sistema.nEscritas, 0);
}

// With a folder per issuer too, what is not the company's goes to its own issuer's folder, its
// events with it; the company's and what it received stay where they were.
TEST(OrganizarEmpresa, ComUmaPastaPorEmitenteORestoVaiParaOEmitente) {
  TCenario c;
  const std::string kRecebida = ChaveDeTeste("07", kFornecedor, "55", "003", 77);
  const std::string kAlheia = ChaveDeTeste("07", kOutra, "55", "001", 9);
  EscreverArquivo(c.origem / "1" / (kAlheia + "_110111_01-procEventoNFe.xml"), "canc");
  EscreverArquivo(c.origem / "2" / ("NFe" + kRecebida + ".xml"),
                  NotaDe(kRecebida, Destinatario("CNPJ", kEmpresa)));
  EscreverArquivo(c.origem / "2" / ("NFe" + kAlheia + ".xml"),
                  NotaDe(kAlheia, Destinatario("CNPJ", kFornecedor)));
  TOpcoesOrganizacao opcoes = ParaEmpresa(kEmpresa);
  // Changes only what happens to the files left out in the previous test: all three files of this
  // source are now copied.
  opcoes.bPorEmitente = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 3u);
  const std::map<std::string, std::string> arvore = Arvore(c.destino);
  EXPECT_EQ(arvore.count(kEmpresa + "/Recebidas/NFe/202607/" + kRecebida + "-nfe.xml"), 1u);
  // Filed under its issuer as issued, not under Recebidas: that branch belongs to the company
  // chosen for the run. The cancellation, listed before its note, ends beside it.
  EXPECT_EQ(arvore.count(kOutra + "/NFe/202607/" + kAlheia + "-nfe.xml"), 1u);
  EXPECT_EQ(arvore.count(kOutra + "/NFe/202607/" + kAlheia + "-eve-canc.xml"), 1u);
}

// The company as people type it, and what is refused.
TEST(LerEmpresa, AceitaPontuacaoERecusaOQueNaoEhCnpjNemCpf) {
  // An empty sNumero means refusal, and then bCpf and sFormatada are not looked at.
  struct TCaso {
    std::string sTexto;
    std::string sNumero;  // empty: refused
    bool bCpf = false;
    std::string sFormatada{};
  };
  // Letters are accepted in either case and stored in capitals. The rows of zeros and of equal
  // digits satisfy the check digit arithmetic, so they need a refusal of their own. A number one
  // character short is not padded, an underscore does not count as punctuation, and text after a
  // valid number refuses the whole instead of being dropped.
  const std::vector<TCaso> casos = {
      {"11222333000181", "11222333000181", false, "11.222.333/0001-81"},
      {" 11.222.333/0001-81 ", "11222333000181", false, "11.222.333/0001-81"},
      {"12.abc.345/01de-35", "12ABC34501DE35", false, "12.ABC.345/01DE-35"},
      {"529.982.247-25", "52998224725", true, "529.982.247-25"},
      {"11222333000182", ""},  // a check digit
      {"52998224724", ""},     // a CPF's check digit
      {"00000000000000", ""},  // zeros
      {"11111111111", ""},     // equal digits
      {"1122233300018", ""},   // 13 characters
      {"5299822472A", ""},     // a CPF has no letters
      {"11_222_333/0001-81", ""},
      {"", ""},
      {"11.222.333/0001-81; rm -rf", ""},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.sTexto);
    std::string sErro;
    const std::optional<TEmpresa> empresa = LerEmpresa(caso.sTexto, sErro);
    if (caso.sNumero.empty()) {
      EXPECT_FALSE(empresa);
      // The message quotes the text exactly as typed, spaces and punctuation included, so it has
      // to be built from the original and not from the normalised number.
      EXPECT_EQ(sErro, Formatar(mensagens::kEmpresaInvalida, {caso.sTexto}));
      continue;
    }
    // ASSERT, since the value is dereferenced just below.
    ASSERT_TRUE(empresa) << sErro;
    // For a CPF this is the bare eleven digits; the three zeros seen in folder names are not part
    // of it.
    EXPECT_EQ(empresa->sNumero, caso.sNumero);
    EXPECT_EQ(empresa->bCpf, caso.bCpf);
    // The punctuation is rebuilt from the number, so a text typed without any comes back in full:
    // 11222333000181 gives 11.222.333/0001-81.
    EXPECT_EQ(empresa->Formatada(), caso.sFormatada);
  }
}

}  // namespace
}  // namespace ordivax
