// The destination tree of a run:
//   destination / issuer CNPJ / "NFe" or "NFCe" (or the kind's folder: "CTe", "CTeOS", "MDFe")
//   / "20YYMM" / key + ending
// and, for the notes a company received, the same below destination / company / "Recebidas",
// with "-n" before ".xml" for the n-th different file that maps to one name. Month folders are
// named by a small code (model, year, month), so that a decision holds two bytes, not a path.
// Only names are made here; nothing touches the disk.
#pragma once

#include <cstdint>
#include <string_view>

#include "disco/caminho.h"
#include "validation/documento_fiscal.h"
#include "validation/especies.h"

namespace ordivax {

// The month folder's code, from the model (true: NF-e), the key's two-digit year and its month.
std::uint16_t CodigoPasta(bool bNFe, int iAno, int iMes);
// The same for a document of any kind (the kind its key's model names).
std::uint16_t CodigoPasta(TEspecie especie, int iAno, int iMes);
// The kind of a month folder's code.
TEspecie EspecieDaPasta(std::uint16_t iPasta);
// One more than the largest code: the size of a table indexed by codes.
inline constexpr std::size_t kNumCodigosPasta = kNumEspecies * 100 * 13;

// The copy's name with the number n before ".xml" (n <= 1: the plain name).
TCaminho NomeNumerado(const TCaminho& sAlvo, std::uint32_t n);

class TArvoreDestino {
 public:
  TArvoreDestino() = default;
  // The destination text exactly as typed, and the issuer's CNPJ (ASCII); with sSubpasta, the
  // model folders lie in that folder of the issuer's.
  TArvoreDestino(const TCaminho& sDestino, std::u16string_view sCnpj,
                 std::u16string_view sSubpasta = {});

  // The issuer's folder of each model: destination, separator, CNPJ, separator, "NFe"/"NFCe".
  const TCaminho& PastaNFe() const { return fsPastaNFe; }
  const TCaminho& PastaNFCe() const { return fsPastaNFCe; }
  // The month folder of a code: the issuer's folder of its model, then "20YYMM".
  TCaminho PastaMes(std::uint16_t iPasta) const;
  // Appends PastaMes(iPasta) to s.
  void AcrescentarPastaMes(TCaminho& s, std::uint16_t iPasta) const;
  // The issuer's folder of a kind.
  TCaminho PastaDaEspecie(TEspecie especie) const;
  // The target of a key of that month folder and kind under number n (1: the plain name); an
  // event of a CT-e or an MDF-e is named by its tpEvento (validation/documento_fiscal.h).
  TCaminho Alvo(std::uint16_t iPasta, std::u16string_view sChave, TTipoDocumento tipo,
                std::uint32_t n = 1, std::uint32_t iEvento = 0) const;

 private:
  TCaminho fsPastaCnpj;  // destination, CNPJ (and the subfolder), with a separator at the end
  TCaminho fsPastaNFe;
  TCaminho fsPastaNFCe;
};

}  // namespace ordivax
