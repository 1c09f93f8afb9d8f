/*
 * Note numbers become the lines of a numbering check, which lays out each series as ranges of
 * issued, cancelled, inutilized and missing numbers. AcrescentarChave and AcrescentarInutilizacao
 * first gather numbers and ranges into series; Concluir then lays out the lines and sums the
 * totals from them, and the two functions at the end write both as text. The layout sorts copies,
 * so it can be asked for again after more is added. Keys are not kept here but fetched from
 * fRegistro by entry index, so those indexes must still be good at that time.
 */
#include "organize/conferencia.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "organize/csv.h"
#include "organize/textos.h"
#include "validation/chave_acesso.h"
#include "validation/util_texto.h"

namespace ordivax {

namespace {

// TextoConferencia writes its fields one by one in this order; a column changed here must be
// changed there too.
constexpr std::string_view kCabecalho =
    "emitente;modelo;serie;de;ate;quantidade;situacao;mes;chaves";

// Where the fields of a key lie (positions from 0): issuer, model and series together, and the
// number.
constexpr std::size_t kInicioSerie = 6;
// Positions 6 to 24, ending right where the number starts; Serie cuts this piece again at 14 and
// 16.
constexpr std::size_t kTamanhoSerie = 14 + 2 + 3;
constexpr std::size_t kInicioNumero = 25;
constexpr std::size_t kTamanhoNumero = 9;

std::string Ascii(std::u16string_view s) {
  return std::string(s.begin(), s.end());  // keys the validator accepted: ASCII only
}

// "20" and the key's year and month.
std::string MesDaChave(std::u16string_view sChave) {
  // A key with "2405" at positions 2 to 5 gives "202405".
  std::string s = "20";
  s.append(Ascii(sChave.substr(2, 4)));
  return s;
}

// Nine digits reach 999999999 at most, which fits 32 bits.
std::uint32_t NumeroDaChave(std::u16string_view sChave) {
  std::uint32_t n = 0;
  for (char16_t c : sChave.substr(kInicioNumero, kTamanhoNumero)) {
    n = n * 10 + static_cast<std::uint32_t>(c - u'0');
  }
  return n;
}

std::string NoveDigitos(std::uint32_t n) {
  const std::string sNumero = std::to_string(n);
  // 123 becomes "000000123"; a number longer than nine digits is left whole, and the test keeps
  // the unsigned subtraction from wrapping.
  std::string s(sNumero.size() < 9 ? 9 - sNumero.size() : 0, '0');
  s.append(sNumero);
  return s;
}

// A run of numbers in one situation, while the lines of a series are laid out.
struct TTrecho {
  // Both ends belong to the range, so a single number has iDe equal to iAte.
  std::uint32_t iDe;
  std::uint32_t iAte;
  TSituacaoNumero situacao;
  std::string sMes;
};

}  // namespace

std::string_view TextoSituacaoNumero(TSituacaoNumero situacao) {
  switch (situacao) {
    case TSituacaoNumero::Emitidas:
      return textos_organizacao::kEmitidas;
    case TSituacaoNumero::Canceladas:
      return textos_organizacao::kCanceladas;
    case TSituacaoNumero::Inutilizadas:
      return textos_organizacao::kInutilizadas;
    case TSituacaoNumero::Faltando:
      return textos_organizacao::kFaltando;
    case TSituacaoNumero::Repetido:
      break;
  }
  return textos_organizacao::kRepetido;
}

TConferencia::TConferencia(const TRegistroOrganizacao& registro, std::u16string sEmitente)
    : fRegistro(registro), fsEmitente(std::move(sEmitente)) {}

// Finds or creates the series named by fsChaveSerie, which the caller must have filled just
// before.
TConferencia::TSerie& TConferencia::Serie() {
  // The index stored for a new series is the current size, so the push_back below must follow for
  // it to point at the right element.
  const auto [it, bNova] = fIndice.try_emplace(fsChaveSerie, fSeries.size());
  if (bNova) {
    const std::string_view s = fsChaveSerie;
    fSeries.push_back({std::string(s.substr(0, 14)),
                       std::string(s.substr(14, 2)),
                       std::string(s.substr(16, 3)),
                       {},
                       {}});
  }
  return fSeries[it->second];
}

void TConferencia::AcrescentarChave(std::uint32_t i, std::u16string_view sChave, bool bCancela) {
  const std::u16string_view sEmitente = sChave.substr(kInicioSerie, 14);
  // An empty fsEmitente lets the notes of every issuer in.
  if (!fsEmitente.empty() && sEmitente != fsEmitente) {
    return;
  }
  fsChaveSerie.clear();  // a buffer reused: no allocation per entry
  for (char16_t c : sChave.substr(kInicioSerie, kTamanhoSerie)) {
    fsChaveSerie.push_back(static_cast<char>(c));
  }
  Serie().numeros.push_back({NumeroDaChave(sChave), i, bCancela});
}

void TConferencia::AcrescentarInutilizacao(const TInutilizacaoXml& inutilizacao) {
  if (!fsEmitente.empty() && Utf8ParaUtf16(inutilizacao.sEmitente) != fsEmitente) {
    return;
  }
  char sMes[8];
  std::snprintf(sMes, sizeof sMes, "%04d%02d", inutilizacao.iAno, inutilizacao.iMes);
  // The same 14 + 2 + 3 layout as the piece cut from a key; with other widths the range would not
  // join the series of its notes.
  fsChaveSerie.assign(inutilizacao.sEmitente)
      .append(inutilizacao.sModelo)
      .append(inutilizacao.sSerie);
  Serie().inutilizadas.push_back({inutilizacao.iDe, inutilizacao.iAte, sMes});
}

void TConferencia::LinhasDaSerie(const TSerie& serie,
                                 std::vector<TLinhaConferencia>& linhas) const {
  std::vector<TNumero> numeros = serie.numeros;
  // Stable, so that among entries of one number the first added comes first and gives the range
  // its month.
  std::stable_sort(numeros.begin(), numeros.end(),
                   [](const TNumero& a, const TNumero& b) { return a.iNumero < b.iNumero; });
  // Each number once, cancelled before present; and the numbers seen under several keys.
  std::vector<TTrecho> trechos;
  std::vector<TLinhaConferencia> repetidos;
  for (std::size_t i = 0; i < numeros.size();) {
    std::size_t j = i;
    bool bCancelado = false;
    std::vector<std::u16string> chaves;
    for (; j < numeros.size() && numeros[j].iNumero == numeros[i].iNumero; ++j) {
      bCancelado = bCancelado || numeros[j].bCancela;
      std::u16string sChave = fRegistro.Chave(numeros[j].iEntrada);
      // A note and its cancellation carry one key and count once; only different keys make a
      // number repeated.
      if (std::find(chaves.begin(), chaves.end(), sChave) == chaves.end()) {
        chaves.push_back(std::move(sChave));
      }
    }
    const std::string sMes = MesDaChave(chaves.front());
    trechos.push_back({numeros[i].iNumero, numeros[i].iNumero,
                       bCancelado ? TSituacaoNumero::Canceladas : TSituacaoNumero::Emitidas, sMes});
    if (chaves.size() > 1) {
      // Sorted so that the text does not depend on the order in which entries were added.
      std::sort(chaves.begin(), chaves.end());
      std::string sChaves;
      for (const std::u16string& s : chaves) {
        if (!sChaves.empty()) {
          sChaves.push_back(' ');
        }
        sChaves.append(Ascii(s));
      }
      repetidos.push_back({serie.sEmitente, serie.sModelo, serie.sSerie, numeros[i].iNumero,
                           numeros[i].iNumero, chaves.size(), TSituacaoNumero::Repetido,
                           MesDaChave(chaves.front()), sChaves});
    }
    i = j;
  }
  // The inutilized ranges, less the numbers a note or a cancellation already accounts for.
  std::vector<TFaixa> faixas = serie.inutilizadas;
  std::sort(faixas.begin(), faixas.end(),
            [](const TFaixa& a, const TFaixa& b) { return a.iDe < b.iDe; });
  std::vector<TTrecho> inutilizados;
  // 64 bits, so that iAte + 1 cannot wrap at the largest 32-bit number.
  std::uint64_t iProximoLivre = 0;  // inutilized ranges that overlap count once
  for (const TFaixa& faixa : faixas) {
    const std::uint64_t iAte = faixa.iAte;
    std::uint64_t iDe = std::max<std::uint64_t>(faixa.iDe, iProximoLivre);
    // Each element of trechos is still a single number, in ascending order, so from this first one
    // at or after iDe, k and iDe can advance together.
    std::size_t k = static_cast<std::size_t>(
        std::lower_bound(trechos.begin(), trechos.end(), iDe,
                         [](const TTrecho& t, std::uint64_t n) { return t.iDe < n; }) -
        trechos.begin());
    while (iDe <= iAte) {
      // For a range 10 to 15 with a note 12, iFim is 12 and gives 10 to 11; then iDe is 13, iFim
      // is 16 and gives 13 to 15. When iDe is itself taken, iFim equals it and nothing is added.
      const std::uint64_t iFim =
          k < trechos.size() && trechos[k].iDe <= iAte ? trechos[k].iDe : iAte + 1;
      if (iFim > iDe) {
        inutilizados.push_back({static_cast<std::uint32_t>(iDe),
                                static_cast<std::uint32_t>(iFim - 1), TSituacaoNumero::Inutilizadas,
                                faixa.sMes});
      }
      iDe = iFim + 1;
      ++k;
    }
    // The maximum matters when a short range lies inside an earlier, longer one: the free number
    // must not move back.
    iProximoLivre = std::max(iProximoLivre, iAte + 1);
  }
  trechos.insert(trechos.end(), inutilizados.begin(), inutilizados.end());
  std::sort(trechos.begin(), trechos.end(),
            [](const TTrecho& a, const TTrecho& b) { return a.iDe < b.iDe; });
  // Consecutive numbers in one situation are one range, with the month of its first; between
  // ranges, what is missing, with the month of the first note after it.
  std::vector<TTrecho> faixasFinais;
  // Issued 1, 2 and 5 give 1 to 2 issued, 3 to 4 missing and 5 issued. Nothing is reported missing
  // before the first number or after the last.
  for (TTrecho& t : trechos) {
    if (!faixasFinais.empty()) {
      TTrecho& anterior = faixasFinais.back();
      if (t.iDe == anterior.iAte + 1 && t.situacao == anterior.situacao) {
        anterior.iAte = t.iAte;
        continue;
      }
      if (t.iDe > anterior.iAte + 1) {
        // This may move the elements, so anterior must not be used after it.
        faixasFinais.push_back({anterior.iAte + 1, t.iDe - 1, TSituacaoNumero::Faltando, t.sMes});
      }
    }
    faixasFinais.push_back(std::move(t));
  }
  std::size_t iRepetido = 0;
  for (const TTrecho& t : faixasFinais) {
    linhas.push_back({serie.sEmitente,
                      serie.sModelo,
                      serie.sSerie,
                      t.iDe,
                      t.iAte,
                      std::uint64_t{t.iAte} - t.iDe + 1,
                      t.situacao,
                      t.sMes,
                      {}});
    // The repeated numbers were collected in ascending order, so one index is enough to put each
    // right after the range that holds it.
    for (; iRepetido < repetidos.size() && repetidos[iRepetido].iDe <= t.iAte; ++iRepetido) {
      linhas.push_back(repetidos[iRepetido]);
    }
  }
}

std::vector<TLinhaConferencia> TConferencia::Linhas() const {
  // Sorting pointers leaves fSeries in place, where fIndice refers to it by position.
  std::vector<const TSerie*> series;
  for (const TSerie& s : fSeries) {
    series.push_back(&s);
  }
  std::sort(series.begin(), series.end(), [](const TSerie* a, const TSerie* b) {
    return std::tie(a->sEmitente, a->sModelo, a->sSerie) <
           std::tie(b->sEmitente, b->sModelo, b->sSerie);
  });
  std::vector<TLinhaConferencia> linhas;
  for (const TSerie* s : series) {
    LinhasDaSerie(*s, linhas);
  }
  return linhas;
}

TTotaisConferencia TConferencia::Totais() const {
  // Lays out all the lines just to count them; a caller that needs both should use Concluir once.
  return Concluir().totais;
}

TConferenciaFeita TConferencia::Concluir() const {
  TConferenciaFeita feita{Linhas(), {}};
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
        // Counts the number once, since nQuantidade on such a line is how many keys share it.
        ++totais.nRepetidos;
        break;
      default:
        break;
    }
  }
  return feita;
}

std::string TextoConferencia(const std::vector<TLinhaConferencia>& linhas) {
  std::string s(csv::kBom);
  s += kCabecalho;
  s += csv::kFimDeLinha;
  for (const TLinhaConferencia& l : linhas) {
    csv::AcrescentarCampo(s, csv::ComoTexto(l.sEmitente), false);
    s.push_back(';');
    csv::AcrescentarCampo(s, l.sModelo);
    s.push_back(';');
    csv::AcrescentarCampo(s, csv::ComoTexto(l.sSerie), false);
    s.push_back(';');
    csv::AcrescentarCampo(s, csv::ComoTexto(NoveDigitos(l.iDe)), false);
    s.push_back(';');
    csv::AcrescentarCampo(s, csv::ComoTexto(NoveDigitos(l.iAte)), false);
    s.push_back(';');
    s += std::to_string(l.nQuantidade);
    s.push_back(';');
    csv::AcrescentarCampo(s, TextoSituacaoNumero(l.situacao));
    s.push_back(';');
    csv::AcrescentarCampo(s, l.sMes);
    s.push_back(';');
    csv::AcrescentarCampo(s, l.sChaves);
    s += csv::kFimDeLinha;
  }
  return s;
}

std::string LinhaConferencia(const TTotaisConferencia& t) {
  namespace x = textos_organizacao;
  const auto plural = [](std::uint64_t n, std::string_view s1, std::string_view sN) {
    std::string s = std::to_string(n);
    s.push_back(' ');
    // Zero takes the plural form.
    s.append(n == 1 ? s1 : sN);
    return s;
  };
  return Formatar(x::kLinhaConferencia, {plural(t.nSeries, x::kSerie, x::kSeries),
                                         plural(t.nFaltando, x::kFaltando, x::kFaltando),
                                         plural(t.nCanceladas, x::kCancelada, x::kCanceladas),
                                         plural(t.nRepetidos, x::kRepetido, x::kRepetidos)});
}

}  // namespace ordivax
