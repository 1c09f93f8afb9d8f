// The index of the destination: blocks written and read back into the table; a pair taken as
// equal only when every recorded fact and path still holds, never on a time within the second its
// block was written, after it, or with no change time; the newest record of a target winning; and
// bytes refused on any doubt (a byte edited, another version, another source), save a block cut
// short at the end, which is what a killed run leaves and is left out alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indice/indice_destino.h"

namespace ordivax::indice {
namespace {

constexpr std::int64_t kSegundo = 1'000'000'000;
constexpr std::int64_t kEscrito = 1'790'000'000 * kSegundo + 500'000'000;  // 2026, mid-second
constexpr std::string_view kOrigem = "/clientes/padaria/xml";

class TFonteTexto final : public TFonteIndice {
 public:
  explicit TFonteTexto(std::string s) : fs(std::move(s)) {}
  bool Ler(std::uint64_t iPosicao, std::size_t n, std::string& s, std::string&) override {
    s = iPosicao < fs.size() ? fs.substr(static_cast<std::size_t>(iPosicao), n) : std::string();
    return true;
  }
  std::string fs;
};

TLeituraIndice Ler(const std::string& s, std::string_view sOrigem = kOrigem,
                   std::int64_t iArquivo = kEscrito + 3600 * kSegundo) {
  TFonteTexto fonte(s);
  return LerIndice(fonte, s.size(), sOrigem, iArquivo);
}

TFatosArquivo Fatos(std::uint64_t nTamanho, std::int64_t iTempo, std::uint64_t iArquivo) {
  return {nTamanho, iTempo, iTempo + 10, true, 2049, iArquivo};
}

TRegistroIndice Registro(int n, std::int64_t iAlvoMudou = kEscrito - 50 * kSegundo) {
  TRegistroIndice r;
  r.sAlvo = "11222333000181/NFe/202607/chave" + std::to_string(n) + "-nfe.xml";
  r.sOrigem = "lote/" + std::to_string(n) + ".xml";
  r.origem = Fatos(1000 + static_cast<std::uint64_t>(n), kEscrito - 100 * kSegundo,
                   7 + static_cast<std::uint64_t>(n));
  r.alvo = r.origem;
  r.alvo.iMudanca = iAlvoMudou;
  r.alvo.iArquivo = 70 + static_cast<std::uint64_t>(n);
  return r;
}

bool Igual(const TTabelaIndice& t, const TRegistroIndice& r) {
  return t.Igual(r.sAlvo, r.sOrigem, r.origem, r.alvo);
}

// A header and two blocks: records 0-2, then 3-4.
std::string Arquivo() {
  return CabecalhoIndice(kOrigem) + BlocoIndice({Registro(0), Registro(1), Registro(2)}, kEscrito) +
         BlocoIndice({Registro(3), Registro(4)}, kEscrito);
}

TEST(IndiceDestino, EscritoELidoDeVolta) {
  const TLeituraIndice l = Ler(Arquivo());
  ASSERT_TRUE(l.bLido) << l.sMotivo;
  EXPECT_EQ(l.sMotivo, "");
  EXPECT_EQ(l.nFim, Arquivo().size());
  EXPECT_EQ(l.tabela.Tamanho(), 5u);
  for (int n = 0; n < 5; ++n) {
    EXPECT_TRUE(Igual(l.tabela, Registro(n))) << n;
  }
  // An empty index (a header only) reads, and knows nothing.
  const TLeituraIndice vazio = Ler(CabecalhoIndice(kOrigem));
  ASSERT_TRUE(vazio.bLido);
  EXPECT_FALSE(Igual(vazio.tabela, Registro(0)));
}

TEST(IndiceDestino, QualquerFatoDiferenteNaoEhIgual) {
  const TLeituraIndice l = Ler(Arquivo());
  ASSERT_TRUE(l.bLido);
  struct TCaso {
    const char* sQue;
    void (*mudar)(TRegistroIndice&);
  };
  const TCaso casos[] = {
      {"tamanho da origem", [](TRegistroIndice& r) { ++r.origem.nTamanho; }},
      // A source edited and given its old time back (touch -r): its change time moved.
      {"mudança da origem", [](TRegistroIndice& r) { r.origem.iMudanca += 1; }},
      {"modificação da origem", [](TRegistroIndice& r) { r.origem.iModificacao -= kSegundo; }},
      {"outro arquivo na origem", [](TRegistroIndice& r) { ++r.origem.iArquivo; }},
      {"outro disco na origem", [](TRegistroIndice& r) { ++r.origem.iDispositivo; }},
      // A target replaced by another file of the same size and time.
      {"outro arquivo no destino", [](TRegistroIndice& r) { ++r.alvo.iArquivo; }},
      {"mudança do destino", [](TRegistroIndice& r) { r.alvo.iMudanca += 1; }},
      {"tamanho do destino", [](TRegistroIndice& r) { --r.alvo.nTamanho; }},
      {"outro caminho na origem", [](TRegistroIndice& r) { r.sOrigem = "lote/9.xml"; }},
      {"outro destino", [](TRegistroIndice& r) { r.sAlvo += "x"; }},
      {"sem hora de mudança", [](TRegistroIndice& r) { r.alvo.bMudancaConhecida = false; }},
  };
  for (const TCaso& caso : casos) {
    TRegistroIndice r = Registro(1);
    caso.mudar(r);
    EXPECT_FALSE(Igual(l.tabela, r)) << caso.sQue;
  }
}

TEST(IndiceDestino, HorasNoSegundoDoBlocoOuDepoisNaoSaoConfiaveis) {
  const std::int64_t iInicio = InicioDoSegundo(kEscrito);
  EXPECT_EQ(iInicio, kEscrito - 500'000'000);
  EXPECT_EQ(InicioDoSegundo(-1), -kSegundo);
  // The target changed in the very second its block was written (it may change again unseen),
  // a source with a time ahead of the clock, and a record settled a second before.
  const TRegistroIndice noSegundo = Registro(0, iInicio);
  TRegistroIndice futuro = Registro(1);
  futuro.origem.iModificacao = kEscrito + 86400 * kSegundo;
  futuro.alvo.iModificacao = futuro.origem.iModificacao;
  const TRegistroIndice antes = Registro(2, iInicio - 1);
  const std::string s =
      CabecalhoIndice(kOrigem) + BlocoIndice({noSegundo, futuro, antes}, kEscrito);
  const TLeituraIndice l = Ler(s);
  ASSERT_TRUE(l.bLido);
  EXPECT_FALSE(Igual(l.tabela, noSegundo));
  EXPECT_FALSE(Igual(l.tabela, futuro));
  EXPECT_TRUE(Igual(l.tabela, antes));
  // A file older than the block it holds (a clock that went back): the file's time counts.
  const TLeituraIndice atrasado = Ler(s, kOrigem, iInicio - 1);
  ASSERT_TRUE(atrasado.bLido);
  EXPECT_FALSE(Igual(atrasado.tabela, antes));
  // No change time: never recorded.
  TRegistroIndice semMudanca = Registro(3);
  semMudanca.origem.bMudancaConhecida = false;
  EXPECT_FALSE(Registravel(semMudanca));
  EXPECT_TRUE(Registravel(Registro(3)));
}

TEST(IndiceDestino, ORegistroMaisNovoDeUmDestinoVale) {
  TRegistroIndice copiadoDeNovo = Registro(1);
  copiadoDeNovo.alvo.iArquivo = 999;
  // Re-copied, then recorded again within its block's second: the old record must not stand.
  const TRegistroIndice recente = Registro(2, InicioDoSegundo(kEscrito));
  const std::string s = Arquivo() + BlocoIndice({copiadoDeNovo, recente}, kEscrito);
  const TLeituraIndice l = Ler(s);
  ASSERT_TRUE(l.bLido);
  EXPECT_FALSE(Igual(l.tabela, Registro(1)));
  EXPECT_TRUE(Igual(l.tabela, copiadoDeNovo));
  EXPECT_FALSE(Igual(l.tabela, Registro(2)));
  EXPECT_FALSE(Igual(l.tabela, recente));
  EXPECT_TRUE(Igual(l.tabela, Registro(0)));
}

TEST(IndiceDestino, NaDuvidaRecusado) {
  const std::string s = Arquivo();
  const std::size_t nCabecalho = CabecalhoIndice(kOrigem).size();
  const std::size_t nPrimeiro =
      nCabecalho + BlocoIndice({Registro(0), Registro(1), Registro(2)}, kEscrito).size();
  for (std::size_t n = 0; n < s.size(); ++n) {
    // Cut: within the header refused; within a block, the blocks before it stand and the rest
    // is left out, said once; the next block goes where the cut one began.
    const TLeituraIndice cortado = Ler(s.substr(0, n));
    if (n < nCabecalho) {
      EXPECT_FALSE(cortado.bLido) << "cortado em " << n;
    } else {
      ASSERT_TRUE(cortado.bLido) << "cortado em " << n;
      EXPECT_EQ(cortado.sMotivo.empty(), n == nCabecalho || n == nPrimeiro) << n;
      EXPECT_EQ(cortado.nFim, n < nPrimeiro ? nCabecalho : nPrimeiro) << n;
      EXPECT_EQ(Igual(cortado.tabela, Registro(0)), n >= nPrimeiro) << n;
      EXPECT_FALSE(Igual(cortado.tabela, Registro(3))) << n;
    }
    // A byte changed: refused, or (a length that now runs past the end) the block is left out
    // as cut. Never a record believed from edited bytes.
    std::string editado = s;
    editado[n] = static_cast<char>(editado[n] ^ 0x20);
    const TLeituraIndice e = Ler(editado);
    if (e.bLido) {
      EXPECT_EQ(e.sMotivo, "incompleto: uma execução interrompida") << "editado em " << n;
      EXPECT_FALSE(Igual(e.tabela, Registro(n < nPrimeiro ? 0 : 3))) << "editado em " << n;
    }
  }
  EXPECT_EQ(Ler(s, "/outra/pasta").sMotivo, "de outra pasta de origem");
  EXPECT_EQ(Ler("PK\x03\x04 qualquer coisa").sMotivo, "não é um índice");
  std::string outraVersao = s;
  outraVersao[std::string_view("ORDIVAX-INDICE\n").size()] = 1;
  EXPECT_EQ(Ler(outraVersao).sMotivo, "de outra versão");
  EXPECT_FALSE(Ler(outraVersao).bLido);
}

}  // namespace
}  // namespace ordivax::indice
