// The chain to ICP-Brasil on the real authorities built into the program, against their published
// record (assinatura/icp-brasil/MANIFEST.tsv, whose links openssl verified): every intermediate
// chains to the root its record names, through RSA links signed with SHA-1 and SHA-512; those
// only another algorithm could verify (Ed448, brainpool curves) are "não verificável", never a
// pass. Runs on Linux and under Wine, each with its platform's cryptography.
#include "assinatura/cadeia_icp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assinatura/certificado_x509.h"
#include "assinatura/cripto.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;

std::string Ler(const fs::path& s) {
  std::ifstream f(s, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TRegistro {
  std::string sArquivo;
  std::string sEmissor;  // the issuer's file
  std::string sResumo;   // SHA-256, as "AB:CD:..."
};

std::map<std::string, TRegistro> Manifesto() {
  std::istringstream linhas(Ler(fs::path(ORDIVAX_ICP) / "MANIFEST.tsv"));
  std::string sLinha;
  std::getline(linhas, sLinha);  // the header
  std::map<std::string, TRegistro> registros;
  while (std::getline(linhas, sLinha)) {
    std::vector<std::string> campos;
    std::istringstream c(sLinha);
    for (std::string s; std::getline(c, s, '\t');) {
      campos.push_back(s);
    }
    if (campos.size() >= 9) {
      registros[campos[0]] = {campos[0], campos[8], campos[5]};
    }
  }
  return registros;
}

std::string Hex(std::string_view s) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string h;
  for (const char c : s) {
    if (!h.empty()) {
      h.push_back(':');
    }
    h.push_back(kDigitos[static_cast<unsigned char>(c) >> 4]);
    h.push_back(kDigitos[static_cast<unsigned char>(c) & 15]);
  }
  return h;
}

TEST(CadeiaIcp, AsAutoridadesEmbutidasComoORegistroDiz) {
  const std::map<std::string, TRegistro> manifesto = Manifesto();
  ASSERT_EQ(manifesto.size(), 355u);
  const std::shared_ptr<const TCadeiaIcp> cadeia = CadeiaIcpEmbutida();
  EXPECT_EQ(cadeia->Quantos(), 355u);
  EXPECT_EQ(cadeia->Ancoras(), 11u);  // every root, each pinned

  std::map<std::string, std::shared_ptr<const TCertificadoGuardado>> lidos;
  for (const auto& [sArquivo, r] : manifesto) {
    const std::vector<std::string> ders =
        CertificadosDoArquivo(Ler(fs::path(ORDIVAX_ICP) / sArquivo));
    ASSERT_EQ(ders.size(), 1u) << sArquivo;
    lidos[sArquivo] = TCadeiaIcp::Ler(ders[0]);
    ASSERT_TRUE(lidos[sArquivo]) << sArquivo;
    EXPECT_EQ(Hex(lidos[sArquivo]->sResumo), r.sResumo) << sArquivo;
  }
  std::size_t nValidas = 0;
  std::size_t nNaoVerificaveis = 0;
  for (const auto& [sArquivo, r] : manifesto) {
    if (sArquivo.starts_with("raizes/")) {
      continue;
    }
    SCOPED_TRACE(sArquivo);
    // The record's path to its root: every link RSA, or not checkable here.
    bool bRsa = true;
    std::string sRaiz = sArquivo;
    for (int i = 0; i < 8 && !sRaiz.starts_with("raizes/"); ++i) {
      bRsa = bRsa && lidos[sRaiz]->x509.algoritmo != TAlgoritmoCertificado::Outro;
      sRaiz = manifesto.at(sRaiz).sEmissor;
    }
    const TCaminhoCadeia caminho = cadeia->Caminho(lidos[sArquivo]);
    if (bRsa) {
      ++nValidas;
      ASSERT_TRUE(caminho.Valido()) << caminho.sMotivo;
      EXPECT_EQ(caminho.certificados.back()->sResumo, lidos[sRaiz]->sResumo);
      EXPECT_FALSE(TCadeiaIcp::ValidoEm(caminho, caminho.certificados.front()->x509.iInicio));
    } else {
      ++nNaoVerificaveis;
      EXPECT_EQ(caminho.sMotivo, "cadeia do certificado não verificável");
    }
  }
  EXPECT_EQ(nValidas, 339u);
  EXPECT_EQ(nNaoVerificaveis, 5u);
}

// A root the program carries is an anchor only when its digest is pinned: the same certificate
// given as built in, with a byte changed, anchors nothing.
TEST(CadeiaIcp, RaizSoPelaFixacao) {
  const std::string sPem = Ler(fs::path(ORDIVAX_ICP) / "raizes" / "icp-brasil-raiz-v5.pem");
  TCadeiaIcp embutida;
  EXPECT_EQ(embutida.Acrescentar(sPem, true), 1u);
  EXPECT_EQ(embutida.Ancoras(), 1u);
  std::string sDer = CertificadosDoArquivo(sPem)[0];
  sDer[sDer.size() - 1] ^= 1;  // its signature's last byte: still a certificate
  TCadeiaIcp alterada;
  EXPECT_EQ(alterada.Acrescentar(sDer, true), 1u);
  EXPECT_EQ(alterada.Ancoras(), 0u);
  // The user vouches for what the user adds.
  TCadeiaIcp usuario;
  usuario.Acrescentar(sDer);
  EXPECT_EQ(usuario.Ancoras(), 1u);
}

TEST(CertificadoX509, DatasDoDocumento) {
  struct {
    const char* sData;
    std::optional<std::int64_t> iInstante;
  } const casos[] = {
      {"2026-07-10T10:00:00-03:00", 1783688400},
      {"2026-07-10T13:00:00Z", 1783688400},
      {"2026-07-10T10:00:00.123-03:00", 1783688400},
      {"2026-07-10T10:00:00", 1783688400},  // Brasília's, without a zone
      {"2026-07-10", 1783695600},           // the 2.00 layout's dEmi: at noon
      {"2000-02-29", 951836400},
      {"2026-13-10", std::nullopt},
      {"2026-07-10T25:00:00-03:00", std::nullopt},
      {"10/07/2026", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(InstanteDoDocumento(c.sData), c.iInstante) << c.sData;
  }
  EXPECT_EQ(DataParaMensagem(1783688400), "10/07/2026");
  EXPECT_EQ(DataParaMensagem(951836400), "29/02/2000");
}

}  // namespace
}  // namespace ordivax
