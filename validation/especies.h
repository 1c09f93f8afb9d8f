// The families of fiscal documents Ordivax files, in one table: the model an access key carries,
// the namespace of their XML, the folder of the tree, the ending of an organized copy and whether
// the numbering check applies. Recognition, the tree and the check read them from here, never
// from a chain of tests of their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ordivax {

enum class TEspecie : std::uint8_t { NFe, NFCe, CTe, CTeOS, MDFe, NFSe };
inline constexpr std::size_t kNumEspecies = 6;

struct TDadosEspecie {
  TEspecie especie;
  // Characters 21-22 of the 44-character key; empty for the national NFS-e, whose key is of
  // another shape (validation/chave_nfse.h).
  std::u16string_view sModelo;
  std::string_view sNome;           // as messages name it: "NF-e", "CT-e OS"...
  std::u16string_view sPasta;       // the issuer's folder of the kind: "NFe", "CTeOS"...
  std::u16string_view sTerminacao;  // after the key in an organized copy's name: "-cte.xml"
  std::string_view sNamespace;      // of its XML
  bool bNumeracao;                  // its numbers are checked per issuer, model and series
  std::string_view sPrefixoId;      // before the key in its signed element's Id: "NFe", "CTe"
};

inline constexpr std::array<TDadosEspecie, kNumEspecies> kEspecies = {{
    {TEspecie::NFe, u"55", "NF-e", u"NFe", u"-nfe.xml", "http://www.portalfiscal.inf.br/nfe", true,
     "NFe"},
    {TEspecie::NFCe, u"65", "NFC-e", u"NFCe", u"-nfe.xml", "http://www.portalfiscal.inf.br/nfe",
     true, "NFe"},
    {TEspecie::CTe, u"57", "CT-e", u"CTe", u"-cte.xml", "http://www.portalfiscal.inf.br/cte", true,
     "CTe"},
    {TEspecie::CTeOS, u"67", "CT-e OS", u"CTeOS", u"-cteos.xml",
     "http://www.portalfiscal.inf.br/cte", true, "CTe"},
    {TEspecie::MDFe, u"58", "MDF-e", u"MDFe", u"-mdfe.xml", "http://www.portalfiscal.inf.br/mdfe",
     true, "MDFe"},
    {TEspecie::NFSe, u"", "NFS-e", u"NFSe", u"-nfse.xml", "http://www.sped.fazenda.gov.br/nfse",
     false, "NFS"},
}};

constexpr const TDadosEspecie& DadosDaEspecie(TEspecie especie) {
  return kEspecies[static_cast<std::size_t>(especie)];
}

// The kind a 44-character key's model names; none for a model Ordivax does not file.
constexpr std::optional<TEspecie> EspecieDoModelo(std::u16string_view sModelo) {
  for (const TDadosEspecie& d : kEspecies) {
    if (!d.sModelo.empty() && d.sModelo == sModelo) {
      return d.especie;
    }
  }
  return std::nullopt;
}

// Whether a key of model sModelo may stand for a document said (by its name or content) to be
// of kind especie: the NF-e's names and roots serve both the NF-e and the NFC-e, whose model
// then tells them apart; any other kind has its own model.
constexpr bool ModeloDaEspecie(std::u16string_view sModelo, TEspecie especie) {
  const std::optional<TEspecie> doModelo = EspecieDoModelo(sModelo);
  if (!doModelo) {
    return false;
  }
  if (especie == TEspecie::NFe || especie == TEspecie::NFCe) {
    return *doModelo == TEspecie::NFe || *doModelo == TEspecie::NFCe;
  }
  return *doModelo == especie;
}

}  // namespace ordivax
