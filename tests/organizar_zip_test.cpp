// The run with .zip archives opened: their members organized where they are, the reason for
// every member not organized, re-runs that write nothing, and nothing ever extracted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "organize/organizar_arquivos.h"
#include "organize/relatorio.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"
#include "tests/zip_de_teste.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;
using teste::Arvore;
using teste::EscreverArquivo;
using teste::Situacoes;
using TCenario = teste::TCenarioOrganizacao;

const fs::path kArquivos = fs::u8path(ORDIVAX_ARQUIVOS_ZIP);
const std::string K1 = "35260711222333000181550010000001231123456786";
const std::string K2 = "35260811222333000181550010000004561123456787";
const std::string K3 = "35260711222333000181650010000001231123456789";
const std::string C = "11222333000181/";
// The documents every test archive holds (tests/zip/gerar_arquivos.py).
std::string Nota(const std::string& k) {
  std::string s;
  for (int i = 0; i < 40; ++i) {
    s += "<nfeProc>" + k + "</nfeProc>\n";
  }
  return s;
}

TOpcoesOrganizacao ComZip(bool bConteudo = false) {
  TOpcoesOrganizacao opcoes;
  opcoes.bZip = true;
  opcoes.bConteudo = bConteudo;
  return opcoes;
}

void Copiar(const std::string& sArquivo, const fs::path& destino) {
  fs::create_directories(destino.parent_path());
  fs::copy_file(kArquivos / sArquivo, destino, fs::copy_options::overwrite_existing);
}

// A folder as it comes from the portal and from e-mails: archives good and bad, one inside
// another, and loose files.
TEST(OrganizarZip, PastaMistaComOMotivoDeCadaMembro) {
  TCenario c;
  Copiar("infozip-deflate.zip", c.origem / "a" / "portal.zip");
  Copiar("7zz-aes.zip", c.origem / "b" / "fornecedor.ZIP");
  Copiar("cortado.zip", c.origem / "c" / "cortado.zip");
  Copiar("infozip-link.zip", c.origem / "d" / "link.zip");
  Copiar("aninhado.zip", c.origem / "e" / "mes.zip");
  Copiar("profundo.zip", c.origem / "f" / "profundo.zip");
  Copiar("byte-trocado.zip", c.origem / "g" / "danificado.zip");
  EscreverArquivo(c.origem / "h" / (K2 + "-procNFe.xml"), "outra versão");
  EscreverArquivo(c.origem / "h" / "leia-me.txt", "texto");

  const TResultadoOrganizacao r = c.Organizar(ComZip());
  const std::string sSenha = ": falhou (arquivo protegido por senha)";
  EXPECT_EQ(
      Situacoes(r, c.origem),
      (std::vector<std::string>{
          "a/portal.zip/São Paulo/Março/" + K2 + "-procNFe.xml: copiado -> " + K2 + "-nfe.xml",
          "a/portal.zip/lote/" + K1 + "_110111_01-procEventoNFe.xml: copiado -> " + K1 +
              "-eve-canc.xml",
          "a/portal.zip/lote/" + K1 + "-procNFe.xml: copiado -> " + K1 + "-nfe.xml",
          "a/portal.zip/" + K3 + "-procNFe.xml: copiado -> " + K3 + "-nfe.xml",
          // Recognised and valid, but it cannot be read (here to be compared with the note
          // of the same name): the password is the reason.
          "b/fornecedor.ZIP/" + K3 + "-procNFe.xml" + sSenha,
          "b/fornecedor.ZIP/São Paulo/Março/" + K2 + "-procNFe.xml" + sSenha,
          "b/fornecedor.ZIP/lote/" + K1 + "-procNFe.xml" + sSenha,
          "b/fornecedor.ZIP/lote/" + K1 + "_110111_01-procEventoNFe.xml" + sSenha,
          "c/cortado.zip: falhou (arquivo .zip inválido: o fim do diretório central não foi "
          "encontrado (não é um .zip, ou está cortado))",
          "d/link.zip/" + K1 + "-procNFe.xml: não reconhecido (link simbólico dentro do .zip)",
          "d/link.zip/" + K3 + "-procNFe.xml: igual ao existente -> " + K3 + "-nfe.xml",
          "e/mes.zip/dias.ZIP/dia1/" + K1 + "-procNFe.xml: igual ao existente -> " + K1 +
              "-nfe.xml",
          "e/mes.zip/" + K3 + "-procNFe.xml: igual ao existente -> " + K3 + "-nfe.xml",
          "f/profundo.zip/n2.zip/n3.zip/n4.zip/n5.zip: não reconhecido (arquivos .zip "
          "dentro de outros demais)",
          "g/danificado.zip/São Paulo/Março/" + K2 + "-procNFe.xml: igual ao existente -> " + K2 +
              "-nfe.xml",
          "g/danificado.zip/lote/" + K1 +
              "_110111_01-procEventoNFe.xml: igual ao "
              "existente -> " +
              K1 + "-eve-canc.xml",
          // Compared with the note of the same name, its damage shows.
          "g/danificado.zip/lote/" + K1 +
              "-procNFe.xml: falhou (arquivo compactado "
              "corrompido)",
          "g/danificado.zip/" + K3 + "-procNFe.xml: igual ao existente -> " + K3 + "-nfe.xml",
          "h/" + K2 + "-procNFe.xml: copiado -> " + K2 + "-nfe-2.xml",
          "h/leia-me.txt: não reconhecido",
      }));
  EXPECT_EQ(r.fim, TFimOrganizacao::ComFalhas);
  EXPECT_EQ(r.nFalhas, 6u);
  const std::map<std::string, std::string> arvore = Arvore(c.destino);
  EXPECT_EQ(arvore.at(C + "NFe/202607/" + K1 + "-nfe.xml"), Nota(K1));
  EXPECT_EQ(arvore.at(C + "NFe/202608/" + K2 + "-nfe-2.xml"), "outra versão");
  // Copies only: nothing extracted anywhere, no temporary left behind, the archives untouched.
  EXPECT_EQ(arvore.size(), 5u);
  for (const auto& [sCaminho, s] : arvore) {
    EXPECT_EQ(sCaminho.find(".tmp"), std::string::npos) << sCaminho;
  }
  EXPECT_EQ(teste::LerArquivo(c.origem / "a" / "portal.zip"),
            teste::LerArquivo(kArquivos / "infozip-deflate.zip"));
  // The report names the reason of every member not organized.
  const std::string sRelatorio = TextoRelatorio(*r.registro);
  std::string sProfundo = "f/profundo.zip/n2.zip/n3.zip/n4.zip/n5.zip;";
  std::replace(sProfundo.begin(), sProfundo.end(), '/', static_cast<char>(kSeparador));
  EXPECT_NE(
      sRelatorio.find(sProfundo + "não reconhecido;;;arquivos .zip dentro de outros demais\r\n"),
      std::string::npos);
  EXPECT_NE(sRelatorio.find("-procNFe.xml;falhou;\"=\"\"" + K1 +
                            "\"\"\";;arquivo compactado corrompido\r\n"),
            std::string::npos);
}

std::int64_t SegundosDeModificacao(const fs::path& p) {
  const auto t = std::chrono::file_clock::to_sys(fs::last_write_time(p));
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// A copy takes the member's time; a re-run compares the inflated bytes and writes nothing where
// they are equal, only the time where only it differs, and copies again what differs.
TEST(OrganizarZip, ReexecucaoComparaOsBytesInflados) {
  TCenario c;
  Copiar("infozip-deflate.zip", c.origem / "lote.zip");
  EXPECT_EQ(c.Organizar(ComZip()).Contar(TSituacao::Copiado), 4u);
  const fs::path nota = c.destino / "11222333000181" / "NFe" / "202607" / (K1 + "-nfe.xml");
  const fs::path canc = c.destino / "11222333000181" / "NFe" / "202607" / (K1 + "-eve-canc.xml");
  constexpr std::int64_t k12hUtc = 1784116800;  // 2026-07-15 12:00 UTC, the member's time
  EXPECT_EQ(SegundosDeModificacao(nota), k12hUtc);
  EXPECT_EQ(teste::LerArquivo(nota), Nota(K1));

  c.sistema.nEscritas = 0;
  TResultadoOrganizacao r = c.Organizar(ComZip());
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 4u);
  EXPECT_EQ(c.sistema.nEscritas, 0);

  fs::last_write_time(nota, fs::last_write_time(nota) - std::chrono::hours(24));
  EscreverArquivo(canc, "alterado");
  r = c.Organizar(ComZip());
  EXPECT_EQ(r.Contar(TSituacao::IgualAoExistente), 3u);
  EXPECT_EQ(r.Contar(TSituacao::Copiado), 1u);
  EXPECT_EQ(c.sistema.nEscritas, 2);  // the note's time and the event's copy
  EXPECT_EQ(SegundosDeModificacao(nota), k12hUtc);
  EXPECT_EQ(teste::LerArquivo(canc).substr(0, 15), "<procEventoNFe>");
}

// A member that cannot be copied whole leaves nothing behind: neither its target nor a
// temporary, whether the archive is damaged or the disk refuses.
TEST(OrganizarZip, CopiaQueFalhaNaoDeixaNada) {
  for (const bool bDisco : {false, true}) {
    SCOPED_TRACE(bDisco ? "o disco recusa" : "membro danificado");
    TCenario c;
    Copiar(bDisco ? "infozip-deflate.zip" : "byte-trocado.zip", c.origem / "lote.zip");
    if (bDisco) {
      c.sistema.sFalharFluxo = K1 + "-nfe.xml";
      c.sistema.sMotivo = "disco cheio";
    }
    const TResultadoOrganizacao r = c.Organizar(ComZip());
    EXPECT_EQ(r.nFalhas, 1u);
    EXPECT_EQ(Situacoes(r, c.origem)[2],
              "lote.zip/lote/" + K1 + "-procNFe.xml: falhou (" +
                  (bDisco ? "disco cheio" : "arquivo compactado corrompido") + ") -> " + K1 +
                  "-nfe.xml");
    const std::map<std::string, std::string> arvore = Arvore(c.destino);
    EXPECT_EQ(arvore.size(), 3u);
    EXPECT_EQ(arvore.count(C + "NFe/202607/" + K1 + "-nfe.xml"), 0u);
  }
}

// Opt-in: without it an archive is a file like any other, never opened.
TEST(OrganizarZip, SemAOpcaoOZipNaoEhAberto) {
  TCenario c;
  Copiar("infozip-deflate.zip", c.origem / "lote.zip");
  EscreverArquivo(c.origem / (K3 + "-procNFe.xml"), "solta");
  const TResultadoOrganizacao r = c.Organizar();
  EXPECT_EQ(Situacoes(r, c.origem),
            (std::vector<std::string>{K3 + "-procNFe.xml: copiado -> " + K3 + "-nfe.xml",
                                      "lote.zip: não reconhecido"}));
}

// With recognition by content too, members whose names say nothing are read and recognised.
TEST(OrganizarZip, MembrosReconhecidosPeloConteudo) {
  TCenario c;
  const auto membro = [](std::string sNome, std::string sConteudo) {
    teste::TMembroDeTeste m;
    m.sNome = std::move(sNome);
    m.sConteudo = std::move(sConteudo);
    return m;
  };
  EscreverArquivo(
      c.origem / "xmls.zip",
      teste::ZipDeTeste({membro("notas/NFe" + K1 + ".xml", teste::NotaAutorizada(K1)),
                         membro("eventos/cancelamento.XML", teste::EventoAutorizado(K1, "110111")),
                         membro("resumo.xml",
                                "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                "<chNFe>" +
                                    K1 + "</chNFe></resNFe>"),
                         membro("leia-me.txt", teste::NotaAutorizada(K1))}));
  const TResultadoOrganizacao r = c.Organizar(ComZip(true));
  EXPECT_EQ(Situacoes(r, c.origem),
            (std::vector<std::string>{
                "xmls.zip/notas/NFe" + K1 + ".xml: copiado -> " + K1 + "-nfe.xml",
                "xmls.zip/eventos/cancelamento.XML: copiado -> " + K1 + "-eve-canc.xml",
                "xmls.zip/resumo.xml: não reconhecido (resumo, não o documento)",
                "xmls.zip/leia-me.txt: não reconhecido",
            }));
  EXPECT_EQ(Arvore(c.destino).at(C + "NFe/202607/" + K1 + "-nfe.xml"), teste::NotaAutorizada(K1));
}

// Names that a careless extractor would follow out of its folder are shown as written and never
// make a path: every copy is named by its key, below the destination.
TEST(OrganizarZip, NomesPerigososNuncaViramCaminho) {
  TCenario c;
  Copiar("python-nomes.zip", c.origem / "nomes.zip");
  const TResultadoOrganizacao r = c.Organizar(ComZip());
  EXPECT_EQ(r.nCopiados, 4u);
  std::vector<std::string> alvos;
  for (const auto& [sCaminho, s] : Arvore(c.destino)) {
    alvos.push_back(sCaminho);
  }
  EXPECT_EQ(alvos,
            (std::vector<std::string>{
                C + "NFCe/202607/" + K3 + "-nfe.xml", C + "NFe/202607/" + K1 + "-eve-canc.xml",
                C + "NFe/202607/" + K1 + "-nfe.xml", C + "NFe/202608/" + K2 + "-nfe.xml"}));
  EXPECT_FALSE(fs::exists(c.tmp.Caminho() / "fora"));
  EXPECT_FALSE(fs::exists(c.origem / "fora"));
}

}  // namespace
}  // namespace ordivax
