// A note's data as the check against the books takes them: read from a note as an issuer's
// system writes it, its cancellation from its event; the totals in cents.
#include <gtest/gtest.h>

#include "notas/documento_efd.h"
#include "notas/ler_documento.h"
#include "tests/apoio.h"
#include "tests/documentos_nfe.h"

namespace ordivax::notas {
namespace {

TEST(DocumentoEfd, DaNotaLida) {
  const std::string k = teste::ChaveDeTeste("07", "11222333000181", "55", "001", 7);
  const TDocumentoLido lido = LerDocumento(teste::NotaCompleta(k, 5, 3));
  ASSERT_EQ(lido.tipo, TDocumentoLido::TTipo::Nota) << lido.nota.sObservacao;
  TDocumentoXmlEfd x = DocumentoParaEfd(lido, nullptr, "nota.xml");
  EXPECT_EQ(x.sChave, k);
  // The first ten characters of the note's emission text are its date; the time after them must
  // not reach the result.
  EXPECT_EQ(x.sEmissao, lido.nota.sEmissao.substr(0, 10));
  EXPECT_EQ(x.sEmitente, "11222333000181");
  EXPECT_EQ(x.destinatarios, std::vector<std::string>{"99888777000166"});
  EXPECT_EQ(x.situacao, TSituacaoXmlEfd::Autorizada);
  EXPECT_EQ(x.sSituacaoTexto, "Autorizada");
  EXPECT_EQ(x.valores[static_cast<std::size_t>(efd::TValorEfd::VL_DOC)],
            Centavos(lido.nota.totais[static_cast<std::size_t>(TTotal::vNF)]));
  // Centavos gives an empty optional for text it refuses, and two empty optionals compare equal,
  // so the comparison above could pass with no value at all.
  EXPECT_TRUE(x.valores[static_cast<std::size_t>(efd::TValorEfd::VL_DOC)].has_value());
  EXPECT_EQ(x.valores[static_cast<std::size_t>(efd::TValorEfd::VL_ICMS)],
            Centavos(lido.nota.totais[static_cast<std::size_t>(TTotal::vICMS)]));
  ASSERT_FALSE(x.cfops.empty());
  for (const TItemNota& item : lido.itens) {
    EXPECT_NE(std::find(x.cfops.begin(), x.cfops.end(), item.sCfop), x.cfops.end());
  }
  // The same lido is converted again, now with its 110111 event where a null pointer was: the new
  // status can only come from that event.
  TEventosNotas eventos;
  eventos.Acrescentar(LerDocumento(teste::EventoAutorizado(k, "110111")).evento);
  x = DocumentoParaEfd(lido, eventos.Da(k), "nota.xml");
  EXPECT_EQ(x.situacao, TSituacaoXmlEfd::Cancelada);
}

TEST(DocumentoEfd, Centavos) {
  // One decimal counts tens of cents, so 1234.5 and 1234.50 both give 123450. A comma, a sign, an
  // exponent, a third decimal or a digit missing beside the point gives an empty optional, never a
  // rounded value or 0.
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> casos = {
      {"1234.50", 123450}, {"1234.5", 123450}, {"0", 0},      {"10", 1000},
      {"1234,50", {}},     {"1.234", {}},      {"-1.00", {}}, {"", {}},
      {"1.", {}},          {".50", {}},        {"1e3", {}},
  };
  for (const auto& [s, esperado] : casos) {
    EXPECT_EQ(Centavos(s), esperado) << s;
  }
}

}  // namespace
}  // namespace ordivax::notas
