/*
 * Turns keys and inutilized ranges into numbering lines per series, then writes those lines as CSV
 * and the totals as a sentence. AcrescentarChave and AcrescentarInutilizacao both find their
 * series through fsChaveSerie and Serie(), and store only numbers, entry indexes and ranges.
 * Concluir orders the series and calls LinhasDaSerie on each, which reads the keys back through
 * fChave, so the entries must still be readable at that point. The totals are counted from the
 * finished lines, and TextoConferencia and LinhaConferencia work from that result alone.
 */
#include "conferencia/conferencia.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "conferencia/textos.h"
#include "csv/csv.h"
#include "validation/chave_acesso.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

constexpr std::string_view kCabecalho =
    "emitente;modelo;serie;de;ate;quantidade;situacao;mes;chaves";

// Where the fields of a key lie (positions from 0): issuer, model and series together, the
// number, and the year and month.
constexpr std::size_t kInicioSerie = 6;
constexpr std::size_t kTamanhoSerie = 14 + 2 + 3;
// The number starts right after the series block: 6 + 19 = 25, so it takes positions 25 to 33.
constexpr std::size_t kInicioNumero = 25;
constexpr std::size_t kTamanhoNumero = 9;

// The value of characters a validated key holds as digits.
template <typename TTrecho>
std::uint32_t Valor(TTrecho s) {
  std::uint32_t n = 0;
  for (auto c : s) {
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return n;
}

// 20AAMM of a key.
std::uint32_t MesDaChave(TTrechoCaminho sChave) {
  // Positions 2 to 5 hold the year and month: "2607" gives 200000 + 2607 = 202607.
  return 200000 + Valor(sChave.substr(2, 4));
}

// A run of numbers in one situation, while the lines of a series are laid out.
struct TTrecho {
  std::uint32_t iDe;
  std::uint32_t iAte;
  TSituacaoNumero situacao;
  std::uint32_t iMes;
};

// Digits are written backwards from the end of the buffer, then padded with zeros up to nDigitos,
// which must not exceed the 24 bytes of buf. The do-while makes 0 come out as "0".
void AcrescentarNumero(std::string& s, std::uint64_t n, std::size_t nDigitos = 0) {
  char buf[24];
  std::size_t i = sizeof buf;
  do {
    buf[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (sizeof buf - i < nDigitos) {
    buf[--i] = '0';
  }
  s.append(buf + i, sizeof buf - i);
}

// A field kept as text, as csv::ComoTexto writes it: ="valor" quoted.
void AcrescentarComoTexto(std::string& s, std::string_view sValor) {
  // The value is copied without escaping, so it must hold no quotes. For 001 the field is
  // "=""001""", which CSV reads as ="001".
  s += "\"=\"\"";
  s.append(sValor);
  s += "\"\"\"";
}

void AcrescentarNumeroComoTexto(std::string& s, std::uint32_t n) {
  s += "\"=\"\"";
  AcrescentarNumero(s, n, 9);
  s += "\"\"\"";
}

}  // namespace

std::string_view TextoSituacaoNumero(TSituacaoNumero situacao) {
  switch (situacao) {
    case TSituacaoNumero::Emitidas:
      return textos_conferencia::kEmitidas;
    case TSituacaoNumero::Canceladas:
      return textos_conferencia::kCanceladas;
    case TSituacaoNumero::Inutilizadas:
      return textos_conferencia::kInutilizadas;
    case TSituacaoNumero::Faltando:
      return textos_conferencia::kFaltando;
    case TSituacaoNumero::Repetido:
      break;
  }
  return textos_conferencia::kRepetido;
}

TConferencia::TConferencia(TChaveDaEntrada fnChave, std::u16string sEmitente)
    : fChave(std::move(fnChave)), fsEmitente(std::move(sEmitente)) {}

TConferencia::TSerie& TConferencia::Serie() {
  // The index stored is the position the new series is about to take. Positions are kept rather
  // than pointers because fSeries moves its elements as it grows; for the same reason the returned
  // reference holds only until another series is added.
  const auto [it, bNova] = fIndice.try_emplace(fsChaveSerie, fSeries.size());
  if (bNova) {
    fSeries.push_back({fsChaveSerie, {}, {}});
  }
  return fSeries[it->second];
}

// Keeps the entry index and not the key, so sChave need not outlive the call. With an empty
// fsEmitente no issuer is filtered out.
void TConferencia::AcrescentarChave(std::uint32_t i, std::u16string_view sChave, bool bCancela) {
  const std::u16string_view sEmitente = sChave.substr(kInicioSerie, 14);
  if (!fsEmitente.empty() && sEmitente != fsEmitente) {
    return;
  }
  fsChaveSerie.clear();  // a buffer reused: no allocation per entry
  for (char16_t c : sChave.substr(kInicioSerie, kTamanhoSerie)) {
    fsChaveSerie.push_back(static_cast<char>(c));
  }
  Serie().numeros.push_back({Valor(sChave.substr(kInicioNumero, kTamanhoNumero)), i, bCancela});
}

void TConferencia::AcrescentarInutilizacao(const TInutilizacaoXml& inutilizacao) {
  if (!fsEmitente.empty() && Utf8ParaUtf16(inutilizacao.sEmitente) != fsEmitente) {
    return;
  }
  // The same layout as the block cut from a key, so that a range lands in the series of the notes
  // it belongs with.
  fsChaveSerie.assign(inutilizacao.sEmitente)
      .append(inutilizacao.sModelo)
      .append(inutilizacao.sSerie);
  Serie().inutilizadas.push_back(
      {inutilizacao.iDe, inutilizacao.iAte,
       static_cast<std::uint32_t>(inutilizacao.iAno * 100 + inutilizacao.iMes)});
}

void TConferencia::LinhasDaSerie(const TSerie& serie, std::uint32_t iSerie,
                                 TConferenciaFeita& feita) const {
  // A copy, since this method is const. The stable sort keeps equal numbers in the order they were
  // added, which decides whose month the number takes below.
  std::vector<TNumero> numeros = serie.numeros;
  std::stable_sort(numeros.begin(), numeros.end(),
                   [](const TNumero& a, const TNumero& b) { return a.iNumero < b.iNumero; });
  // Each number once, cancelled before present; and the numbers seen under several keys, the keys
  // compared where the record holds them.
  std::vector<TTrecho> trechos;
  trechos.reserve(numeros.size());
  std::vector<TLinhaConferencia> repetidos;
  std::vector<TTrechoCaminho> chaves;
  for (std::size_t i = 0; i < numeros.size();) {
    std::size_t j = i;
    bool bCancelado = false;
    chaves.clear();
    for (; j < numeros.size() && numeros[j].iNumero == numeros[i].iNumero; ++j) {
      bCancelado = bCancelado || numeros[j].bCancela;
      const TTrechoCaminho sChave = fChave(numeros[j].iEntrada);
      // Only different keys count, so a note and a cancellation with the same key leave one key
      // here and are not a repetition.
      if (std::find(chaves.begin(), chaves.end(), sChave) == chaves.end()) {
        chaves.push_back(sChave);
      }
    }
    trechos.push_back({numeros[i].iNumero, numeros[i].iNumero,
                       bCancelado ? TSituacaoNumero::Canceladas : TSituacaoNumero::Emitidas,
                       MesDaChave(chaves.front())});
    if (chaves.size() > 1) {
      // Sorted so that the text does not depend on the order of the entries. From here on front()
      // is the smallest key, no longer the first added.
      std::sort(chaves.begin(), chaves.end());
      std::string sChaves;
      for (const TTrechoCaminho s : chaves) {
        if (!sChaves.empty()) {
          sChaves.push_back(' ');
        }
        sChaves.append(Utf8DeCaminho(s));
      }
      feita.chaves.push_back(std::move(sChaves));
      // The key text is pushed first, so the table's size is its position counted from 1; 0 is
      // left to mean a line without keys.
      repetidos.push_back({iSerie, numeros[i].iNumero, numeros[i].iNumero,
                           MesDaChave(chaves.front()), chaves.size(),
                           static_cast<std::uint32_t>(feita.chaves.size()),
                           TSituacaoNumero::Repetido});
    }
    i = j;
  }
  // The inutilized ranges, less the numbers a note or a cancellation already accounts for.
  std::vector<TFaixa> faixas = serie.inutilizadas;
  // iProximoLivre works only if the ranges come in order of their first number.
  std::sort(faixas.begin(), faixas.end(),
            [](const TFaixa& a, const TFaixa& b) { return a.iDe < b.iDe; });
  std::vector<TTrecho> inutilizados;
  std::uint64_t iProximoLivre = 0;  // inutilized ranges that overlap count once
  for (const TFaixa& faixa : faixas) {
    const std::uint64_t iAte = faixa.iAte;
    // After 5-10, a range 8-12 starts at 11; one lying wholly inside an earlier range starts past
    // its own end and adds nothing. 64 bits keep iAte + 1 from wrapping.
    std::uint64_t iDe = std::max<std::uint64_t>(faixa.iDe, iProximoLivre);
    std::size_t k = static_cast<std::size_t>(
        std::lower_bound(trechos.begin(), trechos.end(), iDe,
                         [](const TTrecho& t, std::uint64_t n) { return t.iDe < n; }) -
        trechos.begin());
    // Each turn emits the gap before the next number in use and then steps over it. For 5-10 with
    // 7 in use: iFim is 7, giving 5-6, then iDe is 8 and iFim 11, giving 8-10. When iDe itself is
    // in use, iFim equals it and nothing is emitted.
    while (iDe <= iAte) {
      const std::uint64_t iFim =
          k < trechos.size() && trechos[k].iDe <= iAte ? trechos[k].iDe : iAte + 1;
      if (iFim > iDe) {
        inutilizados.push_back({static_cast<std::uint32_t>(iDe),
                                static_cast<std::uint32_t>(iFim - 1), TSituacaoNumero::Inutilizadas,
                                faixa.iMes});
      }
      iDe = iFim + 1;
      ++k;
    }
    iProximoLivre = std::max(iProximoLivre, iAte + 1);
  }
  // Appended only now, because the search above needs trechos sorted and holding single numbers.
  trechos.insert(trechos.end(), inutilizados.begin(), inutilizados.end());
  std::sort(trechos.begin(), trechos.end(),
            [](const TTrecho& a, const TTrecho& b) { return a.iDe < b.iDe; });
  // Consecutive numbers in one situation are one range, with the month of its first; between
  // ranges, what is missing, with the month of the first note after it.
  std::vector<TTrecho> faixasFinais;
  for (const TTrecho& t : trechos) {
    if (!faixasFinais.empty()) {
      // This reference must not be used after the push_back below, which may move the elements.
      TTrecho& anterior = faixasFinais.back();
      if (t.iDe == anterior.iAte + 1 && t.situacao == anterior.situacao) {
        anterior.iAte = t.iAte;
        continue;
      }
      if (t.iDe > anterior.iAte + 1) {
        // With 3 followed by 7, this adds 4-6 as missing.
        faixasFinais.push_back({anterior.iAte + 1, t.iDe - 1, TSituacaoNumero::Faltando, t.iMes});
      }
    }
    faixasFinais.push_back(t);
  }
  std::size_t iRepetido = 0;
  for (const TTrecho& t : faixasFinais) {
    feita.linhas.push_back(
        {iSerie, t.iDe, t.iAte, t.iMes, std::uint64_t{t.iAte} - t.iDe + 1, 0, t.situacao});
    for (; iRepetido < repetidos.size() && repetidos[iRepetido].iDe <= t.iAte; ++iRepetido) {
      feita.linhas.push_back(repetidos[iRepetido]);
    }
  }
}

TConferenciaFeita TConferencia::Concluir() const {
  std::vector<std::size_t> ordem(fSeries.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    ordem[i] = i;
  }
  // Sorts positions and leaves fSeries as it is. No two series share an sChave, so the order is
  // the same whatever order the entries came in.
  std::sort(ordem.begin(), ordem.end(),
            [&](std::size_t a, std::size_t b) { return fSeries[a].sChave < fSeries[b].sChave; });
  TConferenciaFeita feita;
  for (std::size_t i : ordem) {
    feita.series.push_back(fSeries[i].sChave);
    LinhasDaSerie(fSeries[i], static_cast<std::uint32_t>(feita.series.size() - 1), feita);
  }
  TTotaisConferencia& totais = feita.totais;
  totais.nSeries = fSeries.size();
  for (const TLinhaConferencia& l : feita.linhas) {
    switch (l.situacao) {
      case TSituacaoNumero::Faltando:
        totais.nFaltando += l.nQuantidade;
        break;
      case TSituacaoNumero::Canceladas:
        totais.nCanceladas += l.nQuantidade;
        break;
      case TSituacaoNumero::Repetido:
        // Counts the line and not nQuantidade, which holds keys here: a number under three keys is
        // one repetition. If it is also cancelled, it counts under nCanceladas through its range
        // as well.
        ++totais.nRepetidos;
        break;
      default:
        break;
    }
  }
  feita.linhas.shrink_to_fit();
  return feita;
}

std::string TextoConferencia(const TConferenciaFeita& c) {
  std::string s(csv::kBom);
  s += kCabecalho;
  s += csv::kFimDeLinha;
  // Only an estimate to spare reallocations; longer lines still fit, as the string grows.
  s.reserve(s.size() + c.linhas.size() * 96);
  for (const TLinhaConferencia& l : c.linhas) {
    AcrescentarComoTexto(s, c.Emitente(l));
    s.push_back(';');
    s.append(c.Modelo(l));
    s.push_back(';');
    AcrescentarComoTexto(s, c.Serie(l));
    s.push_back(';');
    AcrescentarNumeroComoTexto(s, l.iDe);
    s.push_back(';');
    AcrescentarNumeroComoTexto(s, l.iAte);
    s.push_back(';');
    AcrescentarNumero(s, l.nQuantidade);
    s.push_back(';');
    s.append(TextoSituacaoNumero(l.situacao));
    s.push_back(';');
    AcrescentarNumero(s, l.iMes);
    s.push_back(';');
    // Empty unless the line is a repeated number, so the column is always present.
    csv::AcrescentarCampo(s, c.Chaves(l));
    s += csv::kFimDeLinha;
  }
  return s;
}
std::string LinhaConferencia(const TTotaisConferencia& t) {
  namespace x = textos_conferencia;
  // Only 1 takes the singular, so zero reads "0 repetidos".
  const auto plural = [](std::uint64_t n, std::string_view s1, std::string_view sN) {
    std::string s = std::to_string(n);
    s.push_back(' ');
    s.append(n == 1 ? s1 : sN);
    return s;
  };
  return Formatar(x::kLinhaConferencia, {plural(t.nSeries, x::kSerie, x::kSeries),
                                         plural(t.nFaltando, x::kFaltando, x::kFaltando),
                                         plural(t.nCanceladas, x::kCancelada, x::kCanceladas),
                                         plural(t.nRepetidos, x::kRepetido, x::kRepetidos)});
}

}  // namespace ordivax
