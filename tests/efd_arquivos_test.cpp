// The EFD files a user names, read through the real disk: a folder's .txt files in order, a file
// larger than a piece read whole, what cannot be read said with the system's reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "organize/efd_arquivos.h"
#include "tests/apoio.h"

namespace ordivax {
namespace {

// An EFD of n C100 lines, each of some 200 bytes.
std::string Efd(std::size_t nNotas) {
  std::string s = "|0000|019|0|01072026|31072026|EMPRESA|11222333000181||SP||||||A|1|\r\n";
  // C100's 29 fields: REG, IND_OPER... CHV_NFE (9), DT_DOC, DT_E_S, VL_DOC (12)... the rest blank.
  const std::string sC100 =
      "|C100|1|0||55|00|001|1|35260711222333000181550010000000011123456783|10072026|10072026|"
      "1000,00" +
      std::string(17, '|') + "|\r\n";
  for (std::size_t i = 0; i < nNotas; ++i) {
    s += sC100;
  }
  s += "|9999|" + std::to_string(nNotas + 2) + "|\r\n";
  return s;
}

TEST(EfdArquivos, PastaEArquivoGrandeLidosPorPedacos) {
  teste::TPastaTemporaria tmp;
  teste::EscreverArquivo(tmp.Caminho() / "efd" / "2026-08.txt", Efd(1));
  // More than a piece: read in several, whole.
  teste::EscreverArquivo(tmp.Caminho() / "efd" / "2026-07.TXT", Efd(12000));
  teste::EscreverArquivo(tmp.Caminho() / "efd" / "recibo.pdf", "%PDF");
  teste::EscreverArquivo(tmp.Caminho() / "efd" / "antigos" / "2025-01.txt", Efd(1));
  std::vector<std::string> falhas;
  const std::vector<TCaminho> arquivos =
      ArquivosEfd(SistemaArquivosPadrao(), {tmp.Texto("efd"), tmp.Texto("nao-existe.txt")}, falhas);
  EXPECT_TRUE(falhas.empty());
  ASSERT_EQ(arquivos.size(), 3u);
  EXPECT_EQ(arquivos[0], tmp.Texto("efd/2026-07.TXT"));
  EXPECT_EQ(arquivos[1], tmp.Texto("efd/2026-08.txt"));
  const TEfdDaConferencia grande = LerArquivoEfd(SistemaArquivosPadrao(), arquivos[0]);
  EXPECT_FALSE(grande.lida.sRecusa);
  EXPECT_TRUE(grande.lida.bCompleto) << grande.lida.sIncompleto;
  EXPECT_EQ(grande.lida.documentos.size(), 12000u);
  EXPECT_TRUE(grande.lida.erros.empty());
  const TEfdDaConferencia ausente = LerArquivoEfd(SistemaArquivosPadrao(), arquivos[2]);
  ASSERT_TRUE(ausente.lida.sRecusa);
  EXPECT_FALSE(ausente.lida.sRecusa->empty());
}

}  // namespace
}  // namespace ordivax
