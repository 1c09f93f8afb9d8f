/*
 * Packs a document's kind, year and month into one 16-bit code and turns such codes back into
 * destination paths. The constructor builds the issuer's base folder once, with the NF-e and NFC-e
 * folders below it, and the const methods only read them. Alvo joins month folder, key and ending,
 * and passes the result to NomeNumerado when the number is above 1.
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
  return CodigoPasta(bNFe ? TEspecie::NFe : TEspecie::NFCe, iAno, iMes);
}

// Needs iAno from 0 to 99 and iMes from 1 to 12, or the sum spills into another year or kind. For
// a kind of value 1, year 24 and month 5 give 1300 + 312 + 5 = 1617; back again, 1617 / 1300 is 1
// and the rest, 317, gives 317 / 13 = 24 and 317 % 13 = 5.
std::uint16_t CodigoPasta(TEspecie especie, int iAno, int iMes) {
  return static_cast<std::uint16_t>(static_cast<int>(especie) * kCodigosPorModelo +
                                    iAno * kCodigosPorAno + iMes);
}

TEspecie EspecieDaPasta(std::uint16_t iPasta) {
  return static_cast<TEspecie>(iPasta / kCodigosPorModelo);
}

TCaminho NomeNumerado(const TCaminho& sAlvo, std::uint32_t n) {
  if (n <= 1) {
    return sAlvo;
  }
  const TTrechoCaminho sTrecho(sAlvo);
  // The target must therefore hold at least these four characters; number 2 turns "K.xml" into
  // "K-2.xml".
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
  fsPastaCnpj = sDestino + kSeparador + CaminhoDeAscii(sCnpj) + kSeparador;
  if (!sSubpasta.empty()) {
    fsPastaCnpj += CaminhoDeAscii(sSubpasta) + kSeparador;
  }
  // PastaDaEspecie reads fsPastaCnpj, so both calls must wait until the subfolder has been added
  // to it.
  fsPastaNFe = PastaDaEspecie(TEspecie::NFe);
  fsPastaNFCe = PastaDaEspecie(TEspecie::NFCe);
}

TCaminho TArvoreDestino::PastaDaEspecie(TEspecie especie) const {
  return fsPastaCnpj + CaminhoDeAscii(DadosDaEspecie(especie).sPasta);
}

TCaminho TArvoreDestino::PastaMes(std::uint16_t iPasta) const {
  TCaminho s;
  AcrescentarPastaMes(s, iPasta);
  return s;
}

void TArvoreDestino::AcrescentarPastaMes(TCaminho& s, std::uint16_t iPasta) const {
  const TEspecie especie = EspecieDaPasta(iPasta);
  const int iResto = iPasta % kCodigosPorModelo;
  const int iAno = iResto / kCodigosPorAno;
  const int iMes = iResto % kCodigosPorAno;
  const char sAnoMes[] = {'2',
                          '0',
                          static_cast<char>('0' + iAno / 10),
                          static_cast<char>('0' + iAno % 10),
                          static_cast<char>('0' + iMes / 10),
                          static_cast<char>('0' + iMes % 10)};
  if (especie == TEspecie::NFe || especie == TEspecie::NFCe) {
    s.append(especie == TEspecie::NFe ? fsPastaNFe : fsPastaNFCe);
  } else {
    s.append(PastaDaEspecie(especie));
  }
  s.push_back(kSeparador);
  s.append(std::begin(sAnoMes), std::end(sAnoMes));
}

TCaminho TArvoreDestino::Alvo(std::uint16_t iPasta, std::u16string_view sChave, TTipoDocumento tipo,
                              std::uint32_t n, std::uint32_t iEvento) const {
  // Made once per document: one allocation for the folder, the key and the ending.
  TCaminho s;
  // The two 32s leave room for the separators, the month folder and the ending; a longer name
  // still fits, at the cost of another allocation.
  s.reserve(fsPastaNFe.size() + 32 + sChave.size() + 32);
  AcrescentarPastaMes(s, iPasta);
  s.push_back(kSeparador);
  s.append(sChave.begin(), sChave.end());  // ASCII: a key the validator accepted
  const TEspecie especie = EspecieDaPasta(iPasta);
  if (especie == TEspecie::NFe || especie == TEspecie::NFCe) {
    const std::u16string_view sTerminacao = Terminacao(tipo);  // no text to make
    s.append(sTerminacao.begin(), sTerminacao.end());
  } else {
    const std::u16string sTerminacao = Terminacao(tipo, especie, iEvento);
    s.append(sTerminacao.begin(), sTerminacao.end());
  }
  if (n <= 1) {
    return s;
  }
  return NomeNumerado(s, n);
}

}  // namespace ordivax
