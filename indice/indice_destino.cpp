#include "indice/indice_destino.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "indice/textos.h"

namespace ordivax::indice {

namespace {

// The header: the mark, the version (4 bytes), the source folder (4 bytes of length, then its
// bytes) and the digest of all that. A block: its mark, the count of its records (4), the length
// of their bytes (8), when it was written (8), the records, and the digest of all that. A record:
// the source's facts and the target's (5 numbers of 8 bytes each), which change times are known
// (1), the lengths of the target's path and the source's (2 each), the paths. Numbers are
// little-endian, whatever the machine.
constexpr std::string_view kMarca = "ORDIVAX-INDICE\n";
constexpr std::uint32_t kMarcaBloco = 0x4B4C4249;  // "IBLK"
constexpr std::size_t kCabecalhoBloco = 4 + 4 + 8 + 8;
constexpr std::size_t kFixoRegistro = 10 * 8 + 1 + 2 + 2;
constexpr std::size_t kMaiorCaminho = 0xFFFF;
constexpr std::int64_t kSegundo = 1'000'000'000;

std::uint64_t Misturar(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// A 64-bit digest of bytes, eight at a time; another iSemente gives an independent one.
std::uint64_t Resumo(std::string_view s, std::uint64_t iSemente) {
  std::uint64_t h = Misturar(iSemente ^ s.size());
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, 8);
    if constexpr (std::endian::native == std::endian::big) {
      w = __builtin_bswap64(w);
    }
    h = (h ^ Misturar(w)) * 0x9e3779b97f4a7c15ULL;
  }
  std::uint64_t w = 0;
  for (std::size_t k = s.size(); k > i; --k) {
    w = (w << 8) | static_cast<unsigned char>(s[k - 1]);
  }
  return Misturar(h ^ w ^ 0xa0761d6478bd642fULL);
}

constexpr std::uint64_t kSementeArquivo = 0x4f52444956415831ULL;
constexpr std::uint64_t kSementeAlvo = 0x0123456789abcdefULL;
constexpr std::uint64_t kSementeParA = 0x6a09e667f3bcc908ULL;
constexpr std::uint64_t kSementeParB = 0xbb67ae8584caa73bULL;

void Numero(std::string& s, std::uint64_t n, int nBytes = 8) {
  for (int i = 0; i < nBytes; ++i) {
    s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  }
}

std::uint64_t NumeroEm(std::string_view s, std::size_t i, int nBytes = 8) {
  std::uint64_t n = 0;
  for (int k = nBytes - 1; k >= 0; --k) {
    n = (n << 8) | static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
  }
  return n;
}

void Fatos(std::string& s, const TFatosArquivo& f) {
  Numero(s, f.nTamanho);
  Numero(s, static_cast<std::uint64_t>(f.iModificacao));
  Numero(s, static_cast<std::uint64_t>(f.iMudanca));
  Numero(s, f.iDispositivo);
  Numero(s, f.iArquivo);
}

// A record's bytes as a block holds them; the pair's digest is taken over the same bytes.
void Registro(std::string& s, std::string_view sAlvo, std::string_view sOrigem,
              const TFatosArquivo& origem, const TFatosArquivo& alvo) {
  Fatos(s, origem);
  Fatos(s, alvo);
  Numero(s, (origem.bMudancaConhecida ? 1u : 0u) | (alvo.bMudancaConhecida ? 2u : 0u), 1);
  Numero(s, sAlvo.size(), 2);
  Numero(s, sOrigem.size(), 2);
  s.append(sAlvo);
  s.append(sOrigem);
}

}  // namespace

bool Registravel(const TRegistroIndice& registro) {
  return registro.origem.bMudancaConhecida && registro.alvo.bMudancaConhecida &&
         !registro.sAlvo.empty() && registro.sAlvo.size() <= kMaiorCaminho &&
         registro.sOrigem.size() <= kMaiorCaminho;
}

std::int64_t InicioDoSegundo(std::int64_t iTempo) {
  std::int64_t iSegundos = iTempo / kSegundo;
  if (iTempo % kSegundo < 0) {
    --iSegundos;
  }
  return iSegundos * kSegundo;
}

std::string CabecalhoIndice(std::string_view sOrigem) {
  std::string s(kMarca);
  Numero(s, kVersaoIndice, 4);
  Numero(s, sOrigem.size(), 4);
  s.append(sOrigem);
  Numero(s, Resumo(s, kSementeArquivo));
  return s;
}

std::string BlocoIndice(const std::vector<TRegistroIndice>& registros, std::int64_t iEscrito) {
  std::string sRegistros;
  for (const TRegistroIndice& r : registros) {
    Registro(sRegistros, r.sAlvo, r.sOrigem, r.origem, r.alvo);
  }
  std::string s;
  s.reserve(kCabecalhoBloco + sRegistros.size() + 8);
  Numero(s, kMarcaBloco, 4);
  Numero(s, registros.size(), 4);
  Numero(s, sRegistros.size());
  Numero(s, static_cast<std::uint64_t>(iEscrito));
  s.append(sRegistros);
  Numero(s, Resumo(s, kSementeArquivo));
  return s;
}

bool TTabelaIndice::Igual(std::string_view sAlvo, std::string_view sOrigem,
                          const TFatosArquivo& origem, const TFatosArquivo& alvo) const {
  if (!origem.bMudancaConhecida || !alvo.bMudancaConhecida) {
    return false;
  }
  const std::uint64_t iAlvo = Resumo(sAlvo, kSementeAlvo);
  const auto it = std::lower_bound(fEntradas.begin(), fEntradas.end(), iAlvo,
                                   [](const TEntrada& e, std::uint64_t i) { return e.iAlvo < i; });
  if (it == fEntradas.end() || it->iAlvo != iAlvo || (it->iResumoA == 0 && it->iResumoB == 0)) {
    return false;
  }
  thread_local std::string sPar;
  sPar.clear();
  Registro(sPar, sAlvo, sOrigem, origem, alvo);
  return it->iResumoA == Resumo(sPar, kSementeParA) && it->iResumoB == Resumo(sPar, kSementeParB);
}

void TTabelaIndice::AcrescentarBytes(std::string_view sRegistro, std::string_view sAlvo,
                                     bool bAssentado) {
  TEntrada e{Resumo(sAlvo, kSementeAlvo), 0, 0};
  if (bAssentado) {
    e.iResumoA = Resumo(sRegistro, kSementeParA);
    e.iResumoB = Resumo(sRegistro, kSementeParB);
  }
  fEntradas.push_back(e);
}

void TTabelaIndice::Reservar(std::size_t n) {
  fEntradas.reserve(n);
}

void TTabelaIndice::Ordenar() {
  std::stable_sort(fEntradas.begin(), fEntradas.end(),
                   [](const TEntrada& a, const TEntrada& b) { return a.iAlvo < b.iAlvo; });
  // The last record of a target is the newest; a target whose path digest another shares keeps
  // only the newest of both, whose pair digest the other's paths never match.
  std::size_t n = 0;
  for (std::size_t i = 0; i < fEntradas.size(); ++i) {
    if (n > 0 && fEntradas[n - 1].iAlvo == fEntradas[i].iAlvo) {
      fEntradas[n - 1] = fEntradas[i];
    } else {
      fEntradas[n++] = fEntradas[i];
    }
  }
  fEntradas.resize(n);
  if (fEntradas.capacity() - n > n / 4) {
    fEntradas.shrink_to_fit();  // many records were superseded: give their room back
  }
}

TLeituraIndice LerIndice(TFonteIndice& fonte, std::uint64_t nTamanho, std::string_view sOrigem,
                         std::int64_t iArquivo) {
  TLeituraIndice r;
  std::string s;
  std::string sErro;
  const auto recusar = [&](std::string_view sMotivo) {
    r = TLeituraIndice{};
    r.sMotivo = sMotivo;
    return std::move(r);
  };
  const auto ler = [&](std::uint64_t iPosicao, std::size_t n) {
    return fonte.Ler(iPosicao, n, s, sErro) && s.size() == n;
  };
  // The header.
  const std::size_t nAteOrigem = kMarca.size() + 8;
  if (!fonte.Ler(0, nAteOrigem, s, sErro)) {
    return recusar(sErro);
  }
  if (!s.starts_with(kMarca)) {
    return recusar(textos_indice::kNaoEhIndice);
  }
  if (nTamanho < nAteOrigem || s.size() < nAteOrigem) {
    return recusar(textos_indice::kDanificado);
  }
  if (NumeroEm(s, kMarca.size(), 4) != kVersaoIndice) {
    return recusar(textos_indice::kOutraVersao);
  }
  const std::uint64_t nOrigem = NumeroEm(s, kMarca.size() + 4, 4);
  if (nOrigem > nTamanho - nAteOrigem || nTamanho - nAteOrigem - nOrigem < 8 ||
      !ler(0, static_cast<std::size_t>(nAteOrigem + nOrigem + 8))) {
    return recusar(sErro.empty() ? textos_indice::kDanificado : std::string_view(sErro));
  }
  const std::size_t nCabecalho = s.size();
  if (NumeroEm(s, nCabecalho - 8) !=
      Resumo(std::string_view(s).substr(0, nCabecalho - 8), kSementeArquivo)) {
    return recusar(textos_indice::kDanificado);
  }
  if (std::string_view(s).substr(nAteOrigem, static_cast<std::size_t>(nOrigem)) != sOrigem) {
    return recusar(textos_indice::kOutraOrigem);
  }
  // How many records the blocks say they hold, from their headers alone, so that the table is
  // made once at its size (a million records take 24 MB, and growing would take half again).
  std::uint64_t nTotal = 0;
  for (std::uint64_t i = nCabecalho; nTamanho - i >= kCabecalhoBloco + 8;) {
    if (!ler(i, kCabecalhoBloco) || NumeroEm(s, 0, 4) != kMarcaBloco) {
      break;
    }
    const std::uint64_t nBytes = NumeroEm(s, 8);
    if (nBytes > nTamanho - i - kCabecalhoBloco - 8) {
      break;
    }
    nTotal += std::min<std::uint64_t>(NumeroEm(s, 4, 4), nBytes / kFixoRegistro);
    i += kCabecalhoBloco + nBytes + 8;
  }
  r.tabela.Reservar(static_cast<std::size_t>(nTotal));
  // The blocks, to the end or to a block cut short.
  std::uint64_t iPosicao = nCabecalho;
  while (iPosicao < nTamanho) {
    const std::uint64_t nResta = nTamanho - iPosicao;
    if (nResta < kCabecalhoBloco + 8) {
      r.sMotivo = textos_indice::kIncompleto;
      break;
    }
    if (!ler(iPosicao, kCabecalhoBloco)) {
      return recusar(sErro.empty() ? textos_indice::kDanificado : std::string_view(sErro));
    }
    const std::uint64_t nRegistros = NumeroEm(s, 4, 4);
    const std::uint64_t nBytes = NumeroEm(s, 8);
    const auto iEscrito = static_cast<std::int64_t>(NumeroEm(s, 16));
    if (NumeroEm(s, 0, 4) != kMarcaBloco || nRegistros > nBytes / kFixoRegistro) {
      return recusar(textos_indice::kDanificado);
    }
    if (nBytes > nResta - kCabecalhoBloco - 8) {
      r.sMotivo = textos_indice::kIncompleto;
      break;
    }
    if (!ler(iPosicao, static_cast<std::size_t>(kCabecalhoBloco + nBytes + 8))) {
      return recusar(sErro.empty() ? textos_indice::kDanificado : std::string_view(sErro));
    }
    const std::string_view sBloco(s);
    if (NumeroEm(sBloco, sBloco.size() - 8) !=
        Resumo(sBloco.substr(0, sBloco.size() - 8), kSementeArquivo)) {
      return recusar(textos_indice::kDanificado);
    }
    // A block is no later than the file that holds it.
    const std::int64_t iBloco = std::min(iEscrito, iArquivo);
    const std::string_view sRegistros = sBloco.substr(kCabecalhoBloco, nBytes);
    std::size_t i = 0;
    for (std::uint64_t k = 0; k < nRegistros; ++k) {
      if (sRegistros.size() - i < kFixoRegistro) {
        return recusar(textos_indice::kDanificado);
      }
      const auto iConhecidas = static_cast<unsigned>(NumeroEm(sRegistros, i + 80, 1));
      const auto nAlvo = static_cast<std::size_t>(NumeroEm(sRegistros, i + 81, 2));
      const auto nDaOrigem = static_cast<std::size_t>(NumeroEm(sRegistros, i + 83, 2));
      if (iConhecidas > 3 || sRegistros.size() - i - kFixoRegistro < nAlvo + nDaOrigem) {
        return recusar(textos_indice::kDanificado);
      }
      // The pair's digest is taken over the record's own bytes: nothing copied.
      const std::size_t nRegistro = kFixoRegistro + nAlvo + nDaOrigem;
      const std::int64_t iLimite = InicioDoSegundo(iBloco);
      bool bAssentado = iConhecidas == 3;
      for (const std::size_t iTempo : {8u, 16u, 48u, 56u}) {
        bAssentado =
            bAssentado && static_cast<std::int64_t>(NumeroEm(sRegistros, i + iTempo)) < iLimite;
      }
      r.tabela.AcrescentarBytes(sRegistros.substr(i, nRegistro),
                                sRegistros.substr(i + kFixoRegistro, nAlvo), bAssentado);
      i += nRegistro;
    }
    if (i != sRegistros.size()) {
      return recusar(textos_indice::kDanificado);
    }
    iPosicao += kCabecalhoBloco + nBytes + 8;
  }
  r.tabela.Ordenar();
  r.bLido = true;
  r.nFim = iPosicao;
  return r;
}

}  // namespace ordivax::indice
