// The parts of a fiscal document's XML whose place recognition looks at, named by the part they
// play (the document, its signed element, the protocol, an event...), whatever each family calls
// them: a CT-e's infCte plays the part of an NF-e's infNFe, an MDF-e's protMDFe that of protNFe.
// Each family is told by its namespace.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ordivax::partes_xml {

// The elements whose place matters; any other is Outro.
enum class TElemento : std::uint8_t {
  Outro,
  NfeProc,
  NFe,
  InfNFe,
  ProtNFe,
  InfProt,
  ChNFe,
  ProcEventoNFe,
  Evento,
  InfEvento,
  TpEvento,
  RetEvento,
  ResNFe,
  ResEvento,
  ProcInutNFe,
  InutNFe,
  RetInutNFe,
  InfInut,
  TpAmb,
  CStat,
  CUF,
  Ano,
  Cnpj,
  Cpf,
  Mod,
  Serie,
  NNFIni,
  NNFFin,
  DhRecbto,
  Ide,
  // The national NFS-e's: the note (NFSe/infNFSe, with its DPS inside) and the event the
  // national system registered (evento/infEvento/pedRegEvento/infPedReg, whose e<tpEvento>
  // group names its type).
  RaizNfse,
  InfNfse,
  NNfse,
  Emit,
  Dps,
  InfDps,
  EventoNfse,
  PedRegEvento,
  InfPedReg,
  ChNfse,
  CnpjAutor,
  CpfAutor,
  GrupoEventoNfse,
};

// The families by their namespace.
enum class TFamilia : std::uint8_t { NFe, CTe, MDFe, NFSe };

std::optional<TFamilia> FamiliaDoNamespace(std::string_view sNamespace);

// An NFS-e event's group: "e" and the six digits of its tpEvento; none for any other name.
std::optional<std::uint32_t> TipoDoGrupoEventoNfse(std::string_view sNome);

// The part an element of that namespace and name plays; Outro for any other.
TElemento Elemento(std::string_view sNamespace, std::string_view sNome);

}  // namespace ordivax::partes_xml
