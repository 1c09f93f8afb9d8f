// What a document or a name says never steers where the run writes: hostile issuers, keys and
// names walk through the whole run, and the disk below it refuses a target outside the
// destination whatever its caller built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "disco/disco_confinado.h"
#include "disco/textos.h"
#include "organize/organizar_arquivos.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "validation/chave_acesso.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::EscreverArquivo;

const std::string kNFe07 = "35260711222333000181550010000001231123456786";

// A path from text where '/' is the platform's separator and '|' the other kind ('\\' on POSIX
// systems, '/' on Windows).
TCaminho P(const std::string& s) {
  constexpr TCaractereCaminho kOutro = kSeparador == '/' ? '\\' : '/';
  TCaminho c;
  for (const char ch : s) {
    c.push_back(ch == '/' ? kSeparador : ch == '|' ? kOutro : static_cast<TCaractereCaminho>(ch));
  }
  return c;
}

TEST(DiscoConfinado, SoNomesSimplesAbaixoDaPasta) {
  struct TCaso {
    std::string sAlvo;
    bool bDentro;
  };
  const TCaso casos[] = {
      {"d/11222333000181/NFe/202607/x-nfe.xml", true},
      {"d//11222333000181/NFe", true},  // a destination typed with a separator at its end
      {"d", false},
      {"d/", false},
      {"dd/x", false},  // another folder that begins with the same text
      {"e/x", false},
      {"d/../x", false},
      {"d/a/../../x", false},
      {"d/./x", false},
      {"d/a/..", false},
      {"d/C:x", false},
      {"d/a:stream", false},
      {"d/CON", false},
      {"d/nul.xml", false},
      {"d/Com1.txt", false},
      {"d/LPT9", false},
      {"d/CONOUT$", false},
      {"d/COMPUTADOR", true},
      {"d/x.", false},
      {"d/x ", false},
      {std::string("d/a\0b", 5), false},
      {"d/a|b", false},  // the other kind of separator
      {"d/a|..|..|x", false},
  };
  for (const TCaso& c : casos) {
    EXPECT_EQ(AbaixoDaPasta(P("d"), P(c.sAlvo)), c.bDentro) << c.sAlvo;
  }
  EXPECT_FALSE(AbaixoDaPasta(P(""), P("/x")));
}

TEST(DiscoConfinado, RecusaEscreverForaENaoTocaNada) {
  teste::TPastaTemporaria tmp;
  const TCaminho sDestino = tmp.Texto("destino");
  fs::create_directories(tmp.Caminho() / "destino");
  teste::TSistemaDeTeste real;
  TDiscoConfinado disco(real, sDestino);
  const TCaminho sFora = sDestino + P("/../fora");
  const std::string sMotivo(textos_disco::kForaDoDestino);
  EXPECT_EQ(disco.ForceDirectories(sFora).sErro, sMotivo);
  EXPECT_EQ(disco.GravarArquivo(sFora + P("/x.xml"), "x").sErro, sMotivo);
  EXPECT_EQ(disco.GravarArquivo(sDestino + P("/../x.xml"), "x").sErro, sMotivo);
  EXPECT_EQ(disco.Renomear(sDestino + P("/a.xml"), sDestino + P("/../a.xml")).sErro, sMotivo);
  EXPECT_FALSE(fs::exists(tmp.Caminho() / "fora"));
  EXPECT_FALSE(fs::exists(tmp.Caminho() / "x.xml"));
  EXPECT_EQ(real.nEscritas, 0);
  // Inside, it is the disk below.
  EXPECT_TRUE(disco.ForceDirectories(sDestino + P("/a/b")).bOk);
  EXPECT_TRUE(fs::is_directory(tmp.Caminho() / "destino" / "a" / "b"));
}

// An inutilização is the first recognised entry and names the run's folder; hostile issuers in
// it are refused by recognition, and the run's notes go where their own key says.
TEST(CaminhosHostis, EmitenteDaInutilizacaoNaoViraPasta) {
  const std::vector<std::string> emitentes = {
      "../../../../xy",  // 14 characters, as the schema's length asks
      "..\\..\\..\\..\\xy", "/tmp/ordivax-x",
      "1122233300018a",  // the check digits are digits
      "11222333000182",  // a wrong check digit
      "11222333/00181",
      "0001234567890X",  // "000" and a CPF that is not one
  };
  for (const bool bPorEmitente : {false, true}) {
    for (const bool bAssinaturas : {false, true}) {
      for (const std::string& sEmitente : emitentes) {
        SCOPED_TRACE(sEmitente + (bPorEmitente ? " por emitente" : "") +
                     (bAssinaturas ? " assinaturas" : ""));
        teste::TCenarioOrganizacao c;
        teste::TInutilizacaoDeTeste inutilizacao;
        inutilizacao.sEmitente = sEmitente;
        EscreverArquivo(c.origem / "a" / "inutilizacao.xml",
                        teste::InutilizacaoAceita(inutilizacao));
        EscreverArquivo(c.origem / "b" / (kNFe07 + "-procNFe.xml"), teste::NotaAutorizada(kNFe07));
        TOpcoesOrganizacao opcoes;
        opcoes.bConteudo = true;
        opcoes.bPorEmitente = bPorEmitente;
        opcoes.bAssinaturas = bAssinaturas;
        const TResultadoOrganizacao r = c.Organizar(opcoes);
        const std::vector<std::string> situacoes = teste::Situacoes(r, c.origem);
        ASSERT_EQ(situacoes.size(), 2u);
        EXPECT_EQ(situacoes[0].rfind("a/inutilizacao.xml: não reconhecido", 0), 0u) << situacoes[0];
        // Nothing was made beside the destination, whatever the rest of the run did.
        std::vector<std::string> fora;
        for (const auto& e : fs::directory_iterator(c.tmp.Caminho())) {
          fora.push_back(e.path().filename().string());
        }
        std::sort(fora.begin(), fora.end());
        EXPECT_EQ(fora, (std::vector<std::string>{"destino", "origem"}));
        if (!bAssinaturas) {
          EXPECT_TRUE(
              fs::exists(c.destino / "11222333000181" / "NFe" / "202607" / (kNFe07 + "-nfe.xml")));
        }
        for (const auto& e : fs::recursive_directory_iterator(c.destino)) {
          EXPECT_EQ(e.path().lexically_normal().string().rfind(c.destino.string(), 0), 0u);
        }
      }
    }
  }
}

TEST(CaminhosHostis, EmitenteValidoDaInutilizacaoAindaDecide) {
  teste::TCenarioOrganizacao c;
  teste::TInutilizacaoDeTeste inutilizacao;
  inutilizacao.sEmitente = "00012345678909";  // "000" and a valid CPF
  EscreverArquivo(c.origem / "a" / "inutilizacao.xml", teste::InutilizacaoAceita(inutilizacao));
  TOpcoesOrganizacao opcoes;
  opcoes.bConteudo = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  EXPECT_EQ(r.nCopiados, 1u);
  EXPECT_TRUE(fs::is_directory(c.destino / "00012345678909" / "NFe" / "202607"));
}

// Names that are not keys never become paths: the key is validated, and what the validator
// accepts holds only digits and capital letters.
TEST(CaminhosHostis, NomesQueNaoSaoChaves) {
  teste::TCenarioOrganizacao c;
  const std::vector<std::string> nomes = {
      "..-procNFe.xml",
      "....................................x.....-procNFe.xml",
      "3526071122233300018155001000000123112345678\\..\\..-procNFe.xml",
      "35260711222333000181550010000001231123456786 -procNFe.xml",
  };
  for (const std::string& sNome : nomes) {
    EscreverArquivo(c.origem / "a" / sNome, teste::NotaAutorizada(kNFe07));
  }
  EscreverArquivo(c.origem / "b" / (kNFe07 + "-procNFe.xml"), teste::NotaAutorizada(kNFe07));
  TOpcoesOrganizacao opcoes;
  opcoes.bPorEmitente = true;
  const TResultadoOrganizacao r = c.Organizar(opcoes);
  for (const fs::path& arquivo : teste::ArquivosDoDestino(c.destino)) {
    EXPECT_EQ(arquivo.filename().string().rfind(kNFe07, 0), 0u) << arquivo;
  }
  std::vector<std::string> fora;
  for (const auto& e : fs::directory_iterator(c.tmp.Caminho())) {
    fora.push_back(e.path().filename().string());
  }
  std::sort(fora.begin(), fora.end());
  EXPECT_EQ(fora, (std::vector<std::string>{"destino", "origem"}));
}

}  // namespace
}  // namespace ordivax
