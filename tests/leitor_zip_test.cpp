// The .zip reader: one table of verdicts over archives made by real tools (and damaged from
// them), the same on Linux and under Wine; then the rules of names, times and fields on archives
// made here.
#include "zip/leitor_zip.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "organize/arquivos_zip.h"
#include "tests/zip_de_teste.h"
#include "zip/campos_zip.h"
#include "zip/nomes_zip.h"

namespace ordivax {
namespace {

namespace fs = std::filesystem;

// Where the build put the archives of tests/zip/gerar_arquivos.py.
const fs::path kArquivos = fs::u8path(ORDIVAX_ARQUIVOS_ZIP);

std::string Utc(const TInstante& t) {
  const std::time_t s = static_cast<std::time_t>(t.iSegundos);
  char sTexto[32];
  std::strftime(sTexto, sizeof sTexto, "%Y-%m-%d %H:%M:%S", std::gmtime(&s));
  return sTexto;
}

// What the reader makes of an archive: the reason it cannot be read, or a line per member with
// its name and its size and time once read whole, or the reason it cannot be.
std::vector<std::string> Veredito(zip::TLeitorAleatorio& leitor) {
  std::vector<zip::TMembroZip> membros;
  std::vector<std::string> nomes;
  const zip::TMotivo motivo = zip::LerDiretorio(
      leitor, membros, [&](std::uint32_t, std::string_view s) { nomes.emplace_back(s); });
  if (motivo) {
    return {*motivo};
  }
  std::vector<std::string> linhas;
  for (std::size_t i = 0; i < membros.size(); ++i) {
    std::string sConteudo;
    bool bGrande = false;
    const zip::TMotivo m =
        zip::LerMembroInteiro(leitor, membros[i], zip::kMaximoMembro, sConteudo, bGrande);
    std::string s = zip::EscaparControles(nomes[i]) + " | ";
    if (membros[i].bLink) {
      s += "link | ";
    }
    s += m ? *m : std::to_string(sConteudo.size()) + " | " + Utc(membros[i].modificacao);
    linhas.push_back(s);
  }
  return linhas;
}

std::vector<std::string> Veredito(const std::string& sArquivo) {
  TArquivosZip zip(SistemaArquivosPadrao());
  const std::uint32_t i = zip.AcrescentarArquivo((kArquivos / sArquivo).native());
  std::string sMotivo;
  std::shared_ptr<zip::TLeitorAleatorio> leitor = zip.Abrir(i, sMotivo);
  if (!leitor) {
    return {"não abriu: " + sMotivo};
  }
  return Veredito(*leitor);
}

const std::string K1 = "35260711222333000181550010000001231123456786";
const std::string K2 = "35260811222333000181550010000004561123456787";
const std::string K3 = "35260711222333000181650010000001231123456789";
const std::string kHora = " | 2026-07-15 12:00:00";
// The four documents every tool packed (tests/zip/gerar_arquivos.py), by their path inside.
const std::string N1 = "lote/" + K1 + "-procNFe.xml";
const std::string C1 = "lote/" + K1 + "_110111_01-procEventoNFe.xml";
const std::string N2 = "São Paulo/Março/" + K2 + "-procNFe.xml";
const std::string N3 = K3 + "-procNFe.xml";
const std::string kSenha = " | arquivo protegido por senha";
const std::string kSemFim =
    "arquivo .zip inválido: o fim do diretório central não foi encontrado (não é um .zip, ou está "
    "cortado)";

std::string Lido(const std::string& sNome, int nBytes) {
  return sNome + " | " + std::to_string(nBytes) + kHora;
}
std::string Motivo(const std::string& sNome, const std::string& sMotivo) {
  return sNome + " | " + sMotivo;
}

// Every time is 2026-07-15 12:00 UTC, whichever field carries it: the extended timestamp
// (infozip-deflate, bsdtar), the NTFS field (7zz) or the DOS time, local to São Paulo where the
// archives were made and are read (infozip-armazenado with -X, Python).
TEST(LeitorZip, VereditoDeCadaArquivo) {
  const std::string n1 = Lido(N1, 2560), c1 = Lido(C1, 76), n2 = Lido(N2, 2560), n3 = Lido(N3, 64);
  const struct {
    std::string sArquivo;
    std::vector<std::string> veredito;
  } casos[] = {
      {"infozip-armazenado.zip", {n2, c1, n1, n3}},
      {"infozip-deflate.zip", {n2, c1, n1, n3}},
      {"infozip-zip64.zip", {n2, c1, n1, n3}},
      {"infozip-senha.zip", {N2 + kSenha, C1 + kSenha, N1 + kSenha, N3 + kSenha}},
      // A link's bytes are a path: it is told apart, whatever its name.
      {"infozip-link.zip", {K1 + "-procNFe.xml | link", n3}},
      {"python-fluxo.zip", {n1, c1, n2, n3}},
      // Names shown as written, a control character escaped.
      {"python-nomes.zip",
       {Lido("linha^Jnova/" + K1 + "-procNFe.xml", 67),
        Lido("../../fora/" + K2 + "-procNFe.xml", 67), Lido("/absoluto/" + K3 + "-procNFe.xml", 66),
        Lido("C:\\Windows\\" + K1 + "_110111_01-procEventoNFe.xml", 83)}},
      // Code page 850 without flag or field: "São" and "Março" as in every other archive.
      {"bsdtar-cp850.zip", {"./" + n3, "./" + c1, "./" + n1, "./" + n2}},
      {"7zz.zip", {n3, n2, n1, c1}},
      // AES shows as method 99 with the encryption bit: the password is the reason.
      {"7zz-aes.zip", {N3 + kSenha, N2 + kSenha, N1 + kSenha, C1 + kSenha}},
      {"7zz-bzip2.zip",
       {n3, Motivo(N2, "método de compressão não suportado"),
        Motivo(N1, "método de compressão não suportado"), c1}},
      {"cortado.zip", {kSemFim}},
      {"nao-zip.zip", {kSemFim}},
      {"vazio.zip", {}},
      {"volumes.zip", {"arquivo .zip inválido: o .zip está dividido em vários volumes"}},
      {"byte-trocado.zip", {n2, c1, Motivo(N1, "arquivo compactado corrompido"), n3}},
      {"local-diferente.zip", {n2, c1, Motivo(N1, "arquivo compactado corrompido"), n3}},
      {"autoextraivel.zip", {n2, c1, n1, n3}},
      {"bomba.zip", {"arquivo compactado suspeito"}},
      {"mentiroso.zip", {Motivo(K1 + "-procNFe.xml", "arquivo compactado suspeito")}},
      {"sobrepostos.zip", {"arquivo compactado suspeito"}},
      {"aninhado.zip", {Lido("dias.ZIP", 296), n3}},
      {"profundo.zip", {Lido("n2.zip", 418)}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sArquivo);
    std::vector<std::string> veredito = Veredito(c.sArquivo);
    // A link's size and time are its own, not the table's.
    for (std::string& s : veredito) {
      if (const auto i = s.find(" | link | "); i != std::string::npos) {
        s.resize(i + 7);
      }
    }
    EXPECT_EQ(veredito, c.veredito);
  }
}

// 65,536 members: the end record's counts are saturated and ZIP64 gives them.
TEST(LeitorZip, SessentaECincoMilMembros) {
  TArquivosZip zip(SistemaArquivosPadrao());
  const std::uint32_t i = zip.AcrescentarArquivo((kArquivos / "python-65536.zip").native());
  std::string sMotivo;
  const auto leitor = zip.Abrir(i, sMotivo);
  ASSERT_TRUE(leitor) << sMotivo;
  std::vector<zip::TMembroZip> membros;
  std::string sUltimo;
  ASSERT_FALSE(
      zip::LerDiretorio(*leitor, membros, [&](std::uint32_t, std::string_view s) { sUltimo = s; }));
  ASSERT_EQ(membros.size(), 65536u);
  EXPECT_EQ(sUltimo, "n65535.txt");
  std::string s;
  bool bGrande = false;
  EXPECT_FALSE(zip::LerMembroInteiro(*leitor, membros.back(), 100, s, bGrande));
  EXPECT_EQ(s, "65535");
}

using teste::TMembroDeTeste;

// A member of the given name and content, with what the case changes.
TMembroDeTeste M(std::string sNome, std::string sConteudo,
                 const std::function<void(TMembroDeTeste&)>& ajustar = {}) {
  TMembroDeTeste m;
  m.sNome = std::move(sNome);
  m.sConteudo = std::move(sConteudo);
  if (ajustar) {
    ajustar(m);
  }
  return m;
}

std::vector<std::string> VereditoDe(const std::vector<teste::TMembroDeTeste>& membros) {
  zip::TLeitorMemoria leitor(std::make_shared<const std::string>(teste::ZipDeTeste(membros)));
  return Veredito(leitor);
}

// Which encoding a name is read in: the flag, the Unicode path field whose CRC matches, UTF-8
// from a host other than MS-DOS or NTFS, code page 850 otherwise.
TEST(LeitorZip, CodificacaoDosNomes) {
  const std::string sCp850 = "S\xC6o Mar\x87o";  // "São Março" in code page 850
  const std::string sUtf8 = "São Março";
  const auto campoUnicode = [](const std::string& sBruto, const std::string& sNome) {
    return teste::CampoExtra(0x7075,
                             std::string(1, '\1') + teste::Le32(zip::Crc32(sBruto)) + sNome);
  };
  const struct {
    const char* sCaso;
    teste::TMembroDeTeste membro;
    std::string sLido;
  } casos[] = {
      {"flag UTF-8", M(sUtf8, "x", [](auto& m) { m.iFlags = 0x800, m.iSistema = 0; }), sUtf8},
      {"flag UTF-8, bytes que não são", M(sCp850, "x", [](auto& m) { m.iFlags = 0x800; }),
       "S\uFFFDo Mar\uFFFDo"},
      {"campo Unicode",
       M(sCp850, "x",
         [&](auto& m) { m.iSistema = 0, m.sExtrasCentral = campoUnicode(sCp850, sUtf8); }),
       sUtf8},
      {"campo Unicode de outro nome",
       M(sCp850, "x",
         [&](auto& m) { m.iSistema = 0, m.sExtrasCentral = campoUnicode("outro", "Outro"); }),
       sUtf8},
      {"UTF-8 válido de Unix", M(sUtf8, "x", [](auto& m) { m.iSistema = 3; }), sUtf8},
      {"UTF-8 válido de MS-DOS", M(sUtf8, "x", [](auto& m) { m.iSistema = 0; }), "S├úo Mar├ºo"},
      {"UTF-8 válido de NTFS", M(sUtf8, "x", [](auto& m) { m.iSistema = 11; }), "S├úo Mar├ºo"},
      {"850 de Unix", M(sCp850, "x", [](auto& m) { m.iSistema = 3; }), sUtf8},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(VereditoDe({c.membro}), std::vector<std::string>{Lido(c.sLido, 1)}) << c.sCaso;
  }
}

TEST(LeitorZip, HoraDeModificacao) {
  // 2026-07-15 12:00:00 UTC as a Unix time and as a FILETIME.
  const std::string sUnix = teste::Le32(1784116800);
  const std::string sFileTime = teste::Le64(1784116800ull * 10000000 + 116444736000000000ull);
  const std::string kUt = teste::CampoExtra(0x5455, "\x01" + sUnix);
  const std::string kNtfs = teste::CampoExtra(
      0x000A, std::string(4, '\0') + teste::CampoExtra(0x0001, sFileTime + sFileTime + sFileTime));
  const struct {
    const char* sCaso;
    std::string sExtras;
    std::uint16_t iHoraDos;
  } casos[] = {
      {"só a hora DOS, local", "", 0x4800},  // 09:00 in São Paulo
      {"extended timestamp", kUt, 0},
      {"NTFS", kNtfs, 0},
      {"extended timestamp antes do NTFS", kNtfs + kUt, 0},
      // An NTFS time outside the years a file can be given is passed over for the DOS time.
      {"NTFS fora dos anos de um arquivo",
       teste::CampoExtra(0x000A,
                         std::string(4, '\0') + teste::CampoExtra(0x0001, std::string(24, '\xff'))),
       0x4800},
      // Without the bit that says it holds the modification time, the field is passed over.
      {"extended timestamp sem a hora de modificação",
       teste::CampoExtra(0x5455, "\x02" + sUnix) + kNtfs, 0},
  };
  for (const auto& c : casos) {
    const TMembroDeTeste m = M("a", "x", [&](auto& membro) {
      membro.iHora = c.iHoraDos, membro.sExtrasCentral = c.sExtras;
    });
    EXPECT_EQ(VereditoDe({m}), std::vector<std::string>{Lido("a", 1)}) << c.sCaso;
  }
}

TEST(LeitorZip, CamposDoCabecalho) {
  const std::string sNota = std::string(3000, 'n');
  const std::vector<teste::TMembroDeTeste> casos[] = {
      // ZIP64: only the saturated fields are in the extra field, in the format's order.
      {M("a", "x"), M("b", sNota, [](auto& m) { m.iSaturados = 4; })},
      {M("a", "x"), M("b", sNota, [](auto& m) { m.iSaturados = 5; })},
      {M("a", "x"), M("b", sNota, [](auto& m) { m.iSaturados = 7; })},
      // The data begin after the local header's own extra field, longer than the central one.
      {M("a", "x",
         [](auto& m) { m.sExtrasLocal = teste::CampoExtra(0x9999, std::string(40, 'e')); }),
       M("b", sNota, [](auto& m) { m.bDeflate = false; })},
  };
  for (const auto& membros : casos) {
    EXPECT_EQ(VereditoDe(membros), (std::vector<std::string>{Lido("a", 1), Lido("b", 3000)}));
  }
  // A saturated field with no value for it in a ZIP64 field cannot be read.
  std::string s = teste::ZipDeTeste({M("b", "x")});
  const auto iCentral = s.rfind("PK\x01\x02");
  s.replace(iCentral + 42, 4, teste::Le32(0xFFFFFFFF));
  zip::TLeitorMemoria leitor(std::make_shared<const std::string>(s));
  EXPECT_EQ(Veredito(leitor),
            std::vector<std::string>{"arquivo .zip inválido: o registro ZIP64 está danificado"});
}

TEST(LeitorZip, MembrosQueNaoPodemSerLidos) {
  const struct {
    const char* sCaso;
    teste::TMembroDeTeste membro;
    std::string sMotivo;
  } casos[] = {
      // The encryption bit is looked at before the method.
      {"senha", M("a", "x", [](auto& m) { m.iFlags = 1; }), "arquivo protegido por senha"},
      {"criptografia forte", M("a", "x", [](auto& m) { m.iFlags = 0x40; }),
       "arquivo protegido por senha"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(VereditoDe({c.membro}), std::vector<std::string>{Motivo("a", c.sMotivo)}) << c.sCaso;
  }
  // A stored member whose two sizes differ.
  std::string s = teste::ZipDeTeste({M("a", "xyz", [](auto& m) { m.bDeflate = false; })});
  for (const std::size_t i : {std::size_t{18}, s.rfind("PK\x01\x02") + 20}) {
    s.replace(i, 4, teste::Le32(2));
  }
  zip::TLeitorMemoria leitor(std::make_shared<const std::string>(s));
  EXPECT_EQ(Veredito(leitor),
            std::vector<std::string>{Motivo("a", "arquivo compactado corrompido")});
}

TEST(NomesZip, ControlesEscapados) {
  const struct {
    std::string sNome, sExibido;
  } casos[] = {
      {"a\nb", "a^Jb"},       {"\t", "^I"},     {std::string(1, '\0'), "^@"},
      {"\x1b[31m", "^[[31m"}, {"\x7f", "^?"},   {"a\u0085b", "aM-^Eb"},
      {"São", "São"},         {"\xff", "\xff"},  // not UTF-8: left for the caller's conversion
  };
  for (const auto& c : casos) {
    EXPECT_EQ(zip::EscaparControles(c.sNome), c.sExibido);
  }
}

TEST(NomesZip, PaginaDeCodigo850) {
  EXPECT_EQ(zip::Cp850ParaUtf8("\x80\x87\x90\xa0\xa1\xa2\xa3\xa4\xa5\xc6\xc7\xe4\xe5\xff"),
            "ÇçÉáíóúñÑãÃõÕ\u00a0");
  EXPECT_EQ(zip::Cp850ParaUtf8("abc/12"), "abc/12");
}

}  // namespace
}  // namespace ordivax
