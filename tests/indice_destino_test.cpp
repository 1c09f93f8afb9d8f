// The index of the destination: written and read back whole; refused on any doubt of its bytes
// (truncated anywhere, a byte edited, another version, another source); and a pair taken as
// equal only when every recorded fact still holds, never on a time within the second the index
// was written, after it, or a file system with no change time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indice/indice_destino.h"

namespace ordivax::indice {
namespace {

constexpr std::int64_t kSegundo = 1'000'000'000;
constexpr std::int64_t kEscrito = 1'790'000'000 * kSegundo + 500'000'000;  // 2026, mid-second

TFatosArquivo Fatos(std::uint64_t nTamanho, std::int64_t iTempo, std::uint64_t iArquivo) {
  return {nTamanho, iTempo, iTempo + 10, true, 2049, iArquivo};
}

TIndiceDestino Indice() {
  TIndiceDestino i;
  i.sOrigem = "/clientes/padaria/xml";
  i.iEscrito = kEscrito;
  for (int n = 0; n < 3; ++n) {
    TRegistroIndice r;
    r.sAlvo = "11222333000181/NFe/202607/chave" + std::to_string(2 - n) + "-nfe.xml";
    r.sOrigem = "lote/" + std::to_string(n) + ".xml";
    r.origem = Fatos(1000 + static_cast<std::uint64_t>(n), kEscrito - 100 * kSegundo, 7 + n);
    r.alvo = Fatos(1000 + static_cast<std::uint64_t>(n), kEscrito - 50 * kSegundo, 70 + n);
    i.registros.push_back(r);
  }
  return i;
}

TEST(IndiceDestino, EscritoELidoDeVolta) {
  const std::string s = EscreverIndice(Indice());
  const TLeituraIndice l = LerIndice(s, "/clientes/padaria/xml");
  ASSERT_TRUE(l.indice) << l.sMotivo;
  EXPECT_EQ(l.indice->iEscrito, kEscrito);
  ASSERT_EQ(l.indice->registros.size(), 3u);
  // Sorted by target: found by it.
  const TRegistroIndice* r = l.indice->Procurar("11222333000181/NFe/202607/chave2-nfe.xml");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sOrigem, "lote/0.xml");
  EXPECT_EQ(r->origem, Fatos(1000, kEscrito - 100 * kSegundo, 7));
  EXPECT_EQ(l.indice->Procurar("nao-existe.xml"), nullptr);
}

TEST(IndiceDestino, NaDuvidaRecusado) {
  const std::string s = EscreverIndice(Indice());
  // Cut anywhere, or any byte changed: refused, never half believed.
  for (std::size_t n = 0; n < s.size(); ++n) {
    EXPECT_FALSE(LerIndice(s.substr(0, n), "/clientes/padaria/xml").indice) << "cortado em " << n;
    std::string editado = s;
    editado[n] = static_cast<char>(editado[n] ^ 0x20);
    EXPECT_FALSE(LerIndice(editado, "/clientes/padaria/xml").indice) << "editado em " << n;
  }
  EXPECT_EQ(LerIndice(s, "/outra/pasta").sMotivo, "índice do destino de outra pasta de origem");
  EXPECT_EQ(LerIndice("lixo", "/x").sMotivo, "índice do destino ilegível: não é um índice");
  std::string outraVersao = s;
  outraVersao[15] = 9;  // the version, right after the mark
  EXPECT_EQ(LerIndice(outraVersao, "/clientes/padaria/xml").sMotivo,
            "índice do destino de outra versão");
}

TEST(IndiceDestino, IgualSoQuandoTudoConfere) {
  const TRegistroIndice r = Indice().registros[0];
  EXPECT_TRUE(IgualPeloIndice(r, r.origem, r.alvo, kEscrito));
  struct TCaso {
    const char* sCaso;
    TFatosArquivo origem;
    TFatosArquivo alvo;
  };
  const auto com = [](TFatosArquivo f, auto mudar) {
    mudar(f);
    return f;
  };
  const std::vector<TCaso> casos = {
      {"origem de outro tamanho", com(r.origem, [](auto& f) { ++f.nTamanho; }), r.alvo},
      // Edited and given its old time back (touch -r): its change time tells.
      {"origem editada com a data de antes", com(r.origem, [](auto& f) { f.iMudanca += 5; }),
       r.alvo},
      {"outro arquivo no lugar da origem", com(r.origem, [](auto& f) { ++f.iArquivo; }), r.alvo},
      {"destino mexido por fora", r.origem, com(r.alvo, [](auto& f) { f.iModificacao += 1; })},
      {"destino trocado por outro do mesmo tamanho e data", r.origem,
       com(r.alvo, [](auto& f) { f.iArquivo = 999; })},
      {"sistema de arquivos sem data de mudança",
       com(r.origem, [](auto& f) { f.bMudancaConhecida = false; }), r.alvo},
  };
  for (const TCaso& c : casos) {
    EXPECT_FALSE(IgualPeloIndice(r, c.origem, c.alvo, kEscrito)) << c.sCaso;
  }
  // A time within the second the index was written, or after it (a clock ahead): not trusted.
  TRegistroIndice doSegundo = r;
  doSegundo.alvo.iMudanca = kEscrito - kSegundo / 4;
  EXPECT_FALSE(IgualPeloIndice(doSegundo, doSegundo.origem, doSegundo.alvo, kEscrito));
  TRegistroIndice doFuturo = r;
  doFuturo.origem.iModificacao = kEscrito + 3600 * kSegundo;
  EXPECT_FALSE(IgualPeloIndice(doFuturo, doFuturo.origem, doFuturo.alvo, kEscrito));
}

}  // namespace
}  // namespace ordivax::indice
