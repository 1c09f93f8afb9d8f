// The run recognising ".xml" files by their content: which files are read, what each becomes, the
// same rules as for keys read from names, and a destination inside the source.
#include <gtest/gtest.h>

#include <chrono>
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
using teste::EscreverArquivo;
using teste::EventoAutorizado;
using teste::NotaAutorizada;

const std::string kNFe07 = "35260711222333000181550010000001231123456786";
const std::string kNFe08 = "35260811222333000181550010000004561123456787";
const std::string kNFCe07 = "35260711222333000181650010000001231123456789";
const std::string kDigitoErrado = "35260711222333000181550010000001231123456780";
const std::string kOutroEmitente = "35260712ABC34501DE35550010000000011123456784";
const std::string C = "11222333000181/";

using TCenario = teste::TCenarioOrganizacao;
using teste::Situacoes;

TOpcoesOrganizacao PorConteudo(unsigned nCopiasSimultaneas = 0) {
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  opcoes.nCopiasSimultaneas = nCopiasSimultaneas;
  return opcoes;
}

// A folder as real ones are: names from many systems, documents of every kind.
void EscreverPastaMista(const fs::path& origem) {
  EscreverArquivo(origem / "a" / ("NFe" + kNFe07 + ".xml"), NotaAutorizada(kNFe07));
  EscreverArquivo(origem / "a" / (kNFCe07 + ".XML"), NotaAutorizada(kNFCe07));
  EscreverArquivo(origem / "b" / (kNFe07 + "-110111-1.xml"), EventoAutorizado(kNFe07, "110111"));
  EscreverArquivo(origem / "b" / (kNFe07 + "-110110-1.xml"), EventoAutorizado(kNFe07, "110110", 1));
  EscreverArquivo(origem / "b" / (kNFe07 + "-110110-2.xml"), EventoAutorizado(kNFe07, "110110", 2));
  // Recognised by name: handled as ever, never read (its content is not even XML).
  EscreverArquivo(origem / "c" / (kNFe08 + "-procNFe.xml"), "nota pelo nome");
  EscreverArquivo(origem / "c" / (kNFe08 + "-procEventoNFe.xml"), "cancelamento pelo nome");
  const std::string sNota = NotaAutorizada(kNFe07);
  EscreverArquivo(origem / "d" / "assinada.xml",
                  sNota.substr(0, sNota.find("<protNFe")) + "</nfeProc>");
  EscreverArquivo(origem / "d" / "chave-errada.xml", NotaAutorizada(kDigitoErrado));
  EscreverArquivo(origem / "d" / "cortada.xml", sNota.substr(0, 300));
  EscreverArquivo(origem / "d" / "grande.xml", sNota + std::string(std::size_t{1} << 20, ' '));
  EscreverArquivo(origem / "d" / "planilha.xml", "<?xml version=\"1.0\"?><planilha/>");
  EscreverArquivo(origem / "d" / "resumo.Xml",
                  "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" + kNFe07 +
                      "</chNFe></resNFe>");
  EscreverArquivo(origem / "d" / "leia-me.txt", NotaAutorizada(kNFe07));
}

TEST(OrganizarPorConteudo, CadaArquivoComSeuDestinoOuMotivo) {
  TCenario c;
  EscreverPastaMista(c.origem);
  const TResultadoOrganizacao r = c.Organizar(PorConteudo());
  EXPECT_EQ(Situacoes(r, c.origem),
            (std::vector<std::string>{
                "a/" + kNFCe07 + ".XML: copiado -> " + kNFCe07 + "-nfe.xml",
                "a/NFe" + kNFe07 + ".xml: copiado -> " + kNFe07 + "-nfe.xml",
                "b/" + kNFe07 + "-110110-1.xml: copiado -> " + kNFe07 + "-eve-cce.xml",
                "b/" + kNFe07 + "-110110-2.xml: copiado -> " + kNFe07 + "-eve-cce-2.xml",
                "b/" + kNFe07 + "-110111-1.xml: copiado -> " + kNFe07 + "-eve-canc.xml",
                "c/" + kNFe08 + "-procEventoNFe.xml: copiado -> " + kNFe08 + "-eve-cce.xml",
                "c/" + kNFe08 + "-procNFe.xml: copiado -> " + kNFe08 + "-nfe.xml",
                "d/assinada.xml: não reconhecido (sem protocolo de autorização)",
                "d/chave-errada.xml: chave inválida (A chave informada é inválida.)",
                "d/cortada.xml: não reconhecido (XML malformado na linha 1, coluna 301)",
                "d/grande.xml: não reconhecido (arquivo grande demais para um XML de NF-e)",
                "d/leia-me.txt: não reconhecido",
                "d/planilha.xml: não reconhecido (XML de outro tipo)",
                "d/resumo.Xml: não reconhecido (resumo, não o documento)",
            }));
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  // Only the ".xml" files no name recognised were read.
  EXPECT_EQ(c.sistema.nLeituras, 11);
  EXPECT_EQ(Arvore(c.destino)[C + "NFe/202607/" + kNFe07 + "-nfe.xml"], NotaAutorizada(kNFe07));
  EXPECT_EQ(Arvore(c.destino)[C + "NFCe/202607/" + kNFCe07 + "-nfe.xml"], NotaAutorizada(kNFCe07));

  // The report names the reason of every file not organized, and the key read from content.
  const std::string sRelatorio = TextoRelatorio(*r.registro);
  for (const char* sMotivo :
       {"sem protocolo de autorização", "XML malformado na linha 1, coluna 301",
        "arquivo grande demais para um XML de NF-e", "XML de outro tipo", "resumo, não o documento",
        "A chave informada é inválida."}) {
    EXPECT_NE(sRelatorio.find(sMotivo), std::string::npos) << sMotivo;
  }
  EXPECT_NE(sRelatorio.find("chave-errada.xml;chave inválida;\"=\"\"" + kDigitoErrado),
            std::string::npos);
}

// A document recognised by its content is copied from the bytes read to recognise it (where the
// disk gives their attributes: not on Windows), and the copy is the file's own: same bytes and
// modification time, so that a re-run finds every target equal. A preview keeps nothing.
// A name the rule recognises but that does not begin with a key ("NFe<chave>-procNFe.xml", a
// number before the key) does not hide the note from content mode: it is read before it is
// refused, and the report says the content recognised it. What its content does not make a
// document is refused for its name's key, as without the option.
TEST(OrganizarPorConteudo, NomeSemChaveValidaEhLidoPeloConteudo) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / ("NFe" + kNFe07 + "-procNFe.xml"), NotaAutorizada(kNFe07));
  EscreverArquivo(c.origem / "b" / ("031-" + kNFe08 + "-procNFe.xml"), NotaAutorizada(kNFe08));
  EscreverArquivo(c.origem / "c" / (kDigitoErrado + "-procNFe.xml"), "não é XML");
  const std::vector<std::string> esperadas = {
      "a/NFe" + kNFe07 + "-procNFe.xml: copiado (reconhecido pelo conteúdo (o nome não começa " +
          "com uma chave válida)) -> " + kNFe07 + "-nfe.xml",
      "b/031-" + kNFe08 + "-procNFe.xml: copiado (reconhecido pelo conteúdo (o nome não começa " +
          "com uma chave válida)) -> " + kNFe08 + "-nfe.xml",
      "c/" + kDigitoErrado + "-procNFe.xml: chave inválida (A chave informada é inválida.)",
  };
  const TResultadoOrganizacao r = c.Organizar(PorConteudo());
  EXPECT_EQ(Situacoes(r, c.origem), esperadas);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 2u);
  // Without the option, the name alone decides: the first name's key is refused, and stops the
  // run as the issuer's key.
  TCenario sem;
  EscreverArquivo(sem.origem / "a" / ("NFe" + kNFe07 + "-procNFe.xml"), NotaAutorizada(kNFe07));
  EXPECT_EQ(sem.Organizar().fim, TFimOrganizacao::EmitenteInvalido);
}

TEST(OrganizarPorConteudo, CopiaFeitaDosBytesLidosIgualADoArquivo) {
  TCenario c;
  EscreverPastaMista(c.origem);
  // Whole seconds, which every file system and library here keeps (under Wine a fraction set
  // on the sources did not come back in their copies; the cause is not this test's subject).
  const auto data = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                             std::chrono::hours(24 * 100));
  for (const auto& e : fs::recursive_directory_iterator(c.origem)) {
    if (e.is_regular_file()) {
      fs::last_write_time(e.path(), data);
    }
  }
  TOpcoesOrganizacao previa = PorConteudo();
  previa.bSimular = true;
  EXPECT_EQ(c.Organizar(previa).Contar(TSituacao::Copiado), 7u);
  EXPECT_EQ(c.sistema.nCopiasDoLido, 0);

  const TResultadoOrganizacao r = c.Organizar(PorConteudo());
  EXPECT_EQ(r.nCopiados, 7u);
#ifdef _WIN32
  EXPECT_EQ(c.sistema.nCopiasDoLido, 0);
#else
  EXPECT_EQ(c.sistema.nCopiasDoLido, 5);  // the two recognised by name are copied from the file
#endif
  for (const fs::path& arquivo : teste::ArquivosDoDestino(c.destino)) {
    EXPECT_EQ(fs::last_write_time(arquivo), data) << arquivo;
  }
  const TResultadoOrganizacao reexecucao = c.Organizar(PorConteudo());
  EXPECT_EQ(reexecucao.nCopiados, 0u);
  EXPECT_EQ(reexecucao.Contar(TSituacao::IgualAoExistente), 7u);
}

// Without the option the run is exactly what it was: nothing is read, only names count.
TEST(OrganizarPorConteudo, SemAOpcaoNadaEhLido) {
  TCenario c;
  EscreverPastaMista(c.origem);
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(c.sistema.nLeituras, 0);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 2u);
  EXPECT_EQ(r.Contar(TSituacao::NaoReconhecido), 12u);
}

// The same answers whether the files are read on workers or on the run's own thread; a file
// that cannot be read is a failure, counted and listed, never a silent pass.
TEST(OrganizarPorConteudo, LeituraQueFalhaEhFalha) {
  for (unsigned n : {1u, 4u}) {
    SCOPED_TRACE(n);
    TCenario c;
    EscreverArquivo(c.origem / ("NFe" + kNFe07 + ".xml"), NotaAutorizada(kNFe07));
    EscreverArquivo(c.origem / "trancado.xml", NotaAutorizada(kNFe08));
    c.sistema.sFalharLeitura = "trancado";
    c.sistema.sMotivo = "acesso negado";
    const TResultadoOrganizacao r = c.Organizar(PorConteudo(n));
    EXPECT_EQ(Situacoes(r, c.origem),
              (std::vector<std::string>{
                  "NFe" + kNFe07 + ".xml: copiado -> " + kNFe07 + "-nfe.xml",
                  "trancado.xml: falhou (acesso negado)",
              }));
    EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
    EXPECT_EQ(c.janela.fOps.back().find("trancado.xml: acesso negado") != std::string::npos ||
                  std::any_of(c.janela.fOps.begin(), c.janela.fOps.end(),
                              [](const std::string& s) {
                                return s.find("trancado.xml: acesso negado") != std::string::npos;
                              }),
              true);
  }
}

// The issuer's folder comes from the first file recognised in listing order, by name or by
// content, and what the name and the content give for the same note meet at one target.
TEST(OrganizarPorConteudo, EmitenteEColisoesComoPeloNome) {
  TCenario c;
  EscreverArquivo(c.origem / "a" / "nota.xml", NotaAutorizada(kOutroEmitente));
  EscreverArquivo(c.origem / "b" / (kNFe07 + "-procNFe.xml"), NotaAutorizada(kNFe07));
  EscreverArquivo(c.origem / "c" / ("NFe" + kNFe07 + ".xml"), NotaAutorizada(kNFe07));
  EscreverArquivo(c.origem / "d" / (kNFe07 + ".xml"), NotaAutorizada(kNFe07) + "\n");
  const TResultadoOrganizacao r = c.Organizar(PorConteudo());
  EXPECT_EQ(Situacoes(r, c.origem),
            (std::vector<std::string>{
                "a/nota.xml: copiado -> " + kOutroEmitente + "-nfe.xml",
                "b/" + kNFe07 + "-procNFe.xml: copiado -> " + kNFe07 + "-nfe.xml",
                "c/NFe" + kNFe07 + ".xml: igual ao existente -> " + kNFe07 + "-nfe.xml",
                "d/" + kNFe07 + ".xml: copiado -> " + kNFe07 + "-nfe-2.xml",
            }));
  EXPECT_TRUE(
      fs::exists(c.destino / "12ABC34501DE35" / "NFe" / "202607" / (kNFe07 + "-nfe-2.xml")));

  // The organized tree can be organized again: the same targets, nothing written.
  const int nEscritas = c.sistema.nEscritas;
  const TResultadoOrganizacao r2 = c.Organizar(PorConteudo());
  EXPECT_EQ(r2.Contar(TSituacao::IgualAoExistente), 4u);
  EXPECT_EQ(c.sistema.nEscritas, nEscritas);
}

// Organized copies are recognisable by content, so a destination inside the source is left out
// of the listing: otherwise "-nfe-2.xml", listed before its sibling, would be taken for a source
// and written over "-nfe.xml". The same folder for both is refused before anything is listed.
TEST(OrganizarPorConteudo, DestinoDentroDaOrigemNaoEhListado) {
  TCenario c;
  c.destino = c.origem / "0-organizados";  // listed first
  fs::create_directories(c.destino);
  EscreverArquivo(c.origem / "a" / ("NFe" + kNFe07 + ".xml"), NotaAutorizada(kNFe07));
  EscreverArquivo(c.origem / "b" / (kNFe07 + ".xml"), NotaAutorizada(kNFe07) + "\n");
  // Each copy's size tells which source it holds.
  const auto Tamanhos = [](const fs::path& pasta) {
    std::map<std::string, std::size_t> tamanhos;
    for (const auto& [sNome, sConteudo] : Arvore(pasta)) {
      tamanhos[sNome] = sConteudo.size();
    }
    return tamanhos;
  };
  const std::map<std::string, std::size_t> esperado{
      {C + "NFCe/", 0},
      {C + "NFe/202607/" + kNFe07 + "-nfe.xml", NotaAutorizada(kNFe07).size()},
      {C + "NFe/202607/" + kNFe07 + "-nfe-2.xml", NotaAutorizada(kNFe07).size() + 1},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TResultadoOrganizacao r = c.Organizar(PorConteudo());
    EXPECT_EQ(r.nListados, 2u);
    EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
    EXPECT_EQ(Tamanhos(c.destino), esperado);
  }

  c.destino = c.origem;
  const TResultadoOrganizacao r = c.Organizar(PorConteudo());
  EXPECT_EQ(r.nListados, 0u);
  EXPECT_EQ(r.fim, TFimOrganizacao::EntradaInvalida);
  EXPECT_EQ(r.registro->sInterrompido,
            "Pasta de destino não pode ser a de origem ao reconhecer pelo conteúdo");
  // Without reading content the same folder is accepted, as it always was (here nothing in it is
  // recognised by name).
  EXPECT_EQ(c.Organizar().fim, TFimOrganizacao::EmitenteInvalido);
}

// More files than the readers may run ahead of the run: each result still meets its own file,
// in order; and a run that stops at its first file (an invalid issuer key) ends with the readers
// waiting for room, without hanging.
TEST(OrganizarPorConteudo, MaisArquivosQueALeituraAntecipada) {
  constexpr std::uint32_t kArquivos = 2500;
  TCenario c;
  std::map<std::string, std::string> esperado{{C + "NFCe/", ""}};
  for (std::uint32_t n = 1; n <= kArquivos; ++n) {
    const std::string k = teste::ChaveDeTeste("07", "11222333000181", "55", "001", n);
    const std::string sNota = NotaAutorizada(k);
    EscreverArquivo(c.origem / (std::to_string(100000 + n) + ".xml"), sNota);
    esperado[C + "NFe/202607/" + k + "-nfe.xml"] = sNota;
  }
  TResultadoOrganizacao r = c.Organizar(PorConteudo(4));
  EXPECT_EQ(r.fim, TFimOrganizacao::Sucesso);
  EXPECT_EQ(r.nCopiados, kArquivos);
  EXPECT_TRUE(Arvore(c.destino) == esperado);  // 2,500 documents: no dump of both trees

  TCenario parada;
  EscreverArquivo(parada.origem / "000000.xml", NotaAutorizada(kDigitoErrado));
  for (std::uint32_t n = 1; n <= kArquivos; ++n) {
    EscreverArquivo(parada.origem / (std::to_string(100000 + n) + ".xml"),
                    NotaAutorizada(teste::ChaveDeTeste("07", "11222333000181", "55", "001", n)));
  }
  r = parada.Organizar(PorConteudo(4));
  EXPECT_EQ(r.fim, TFimOrganizacao::EmitenteInvalido);
  EXPECT_TRUE(Arvore(parada.destino).empty());
}

}  // namespace
}  // namespace ordivax
