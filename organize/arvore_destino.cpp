/*
 * Destination paths are put together here as plain text. The constructor fixes one folder per
 * model, PastaMes turns a code back into its month folder, and Alvo adds the key, the ending and,
 * from n = 2 on, a number. CodigoPasta and PastaMes are inverses, so a change in how codes are
 * laid out must reach both, and kNumCodigosPasta too.
 */
#include "organize/arvore_destino.h"

#include <string>

#include "organize/textos.h"

namespace ordivax {

namespace {

// 13 codes per year (months 1 to 12) and 100 years per model, NF-e first.
constexpr int kCodigosPorAno = 13;
constexpr int kCodigosPorModelo = 100 * kCodigosPorAno;

}  // namespace

std::uint16_t CodigoPasta(bool bNFe, int iAno, int iMes) {
  // Year 24, month 5 gives 24 * 13 + 5 = 317 for NF-e and 1617 for the other model. A month above
  // 12 would run into the next year's codes.
  return static_cast<std::uint16_t>((bNFe ? 0 : kCodigosPorModelo) + iAno * kCodigosPorAno + iMes);
}

TCaminho NomeNumerado(const TCaminho& sAlvo, std::uint32_t n) {
  if (n <= 1) {
    return sAlvo;
  }
  const TTrechoCaminho sTrecho(sAlvo);
  // "a.xml" with n = 2 becomes "a-2.xml". A name under four characters would make this subtraction
  // wrap.
  const std::size_t iExtensao = sTrecho.size() - 4;  // every ending closes with ".xml"
  TCaminho s(sTrecho.substr(0, iExtensao));
  s.push_back('-');
  for (char c : std::to_string(n)) {
    s.push_back(static_cast<TCaractereCaminho>(c));
  }
  s += sTrecho.substr(iExtensao);
  return s;
}

TArvoreDestino::TArvoreDestino(const TCaminho& sDestino, std::u16string_view sCnpj,
                               std::u16string_view sSubpasta) {
  TCaminho sPastaCnpj = sDestino + kSeparador + CaminhoDeAscii(sCnpj) + kSeparador;
  if (!sSubpasta.empty()) {
    sPastaCnpj += CaminhoDeAscii(sSubpasta) + kSeparador;
  }
  fsPastaNFe = sPastaCnpj + CaminhoDeAscii(textos_organizacao::kPastaNFe);
  fsPastaNFCe = sPastaCnpj + CaminhoDeAscii(textos_organizacao::kPastaNFCe);
}

TCaminho TArvoreDestino::PastaMes(std::uint16_t iPasta) const {
  // The way back: 1617 leaves 317, which gives year 24 and month 5, so "202405".
  const bool bNFe = iPasta < kCodigosPorModelo;
  const int iResto = iPasta % kCodigosPorModelo;
  const int iAno = iResto / kCodigosPorAno;
  const int iMes = iResto % kCodigosPorAno;
  // There is no terminating zero, hence the append by iterators below.
  const char sAnoMes[] = {'2',
                          '0',
                          static_cast<char>('0' + iAno / 10),
                          static_cast<char>('0' + iAno % 10),
                          static_cast<char>('0' + iMes / 10),
                          static_cast<char>('0' + iMes % 10)};
  TCaminho s = bNFe ? fsPastaNFe : fsPastaNFCe;
  s.push_back(kSeparador);
  s.append(std::begin(sAnoMes), std::end(sAnoMes));
  return s;
}

TCaminho TArvoreDestino::Alvo(std::uint16_t iPasta, std::u16string_view sChave, TTipoDocumento tipo,
                              std::uint32_t n) const {
  TCaminho s = PastaMes(iPasta);
  s.push_back(kSeparador);
  s.append(sChave.begin(), sChave.end());  // ASCII: a key the validator accepted
  const std::u16string_view sTerminacao = Terminacao(tipo);
  s.append(sTerminacao.begin(), sTerminacao.end());
  if (n <= 1) {
    return s;
  }
  return NomeNumerado(s, n);
}

}  // namespace ordivax
