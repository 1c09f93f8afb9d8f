/*
 * Turns an XML element's namespace and local name into one TElemento, so that the same part of
 * different document families comes out as the same value. Elemento is the way in: NF-e names are
 * looked up in its own table, while other namespaces go through FamiliaDoNamespace and then
 * ElementoDaFamilia. A namespace or name that is not recognised ends as TElemento::Outro, not as
 * an error. The tables are constant and nothing is kept between calls, so the functions can be
 * called in any order.
 */
#include "conteudo/partes_xml.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "conteudo/reconhecer_xml.h"
#include "validation/especies.h"

namespace ordivax::partes_xml {

namespace {

// The CT-e's and the MDF-e's own names for the parts; the rest (ide, tpAmb, cStat, infProt,
// infEvento, tpEvento, CNPJ, CPF) they share with the NF-e.
TElemento ElementoDaFamilia(TFamilia familia, std::string_view sNome) {
  // Two names may share a value: CTe and CTeOS both give NFe, and the result no longer tells which
  // was read. The count is written by hand: one row too many does not compile, but one too few
  // leaves a blank entry that an empty name would match.
  static constexpr std::array<std::pair<std::string_view, TElemento>, 10> kCTe = {{
      {"cteProc", TElemento::NfeProc},
      {"cteOSProc", TElemento::NfeProc},
      {"CTe", TElemento::NFe},
      {"CTeOS", TElemento::NFe},
      {"infCte", TElemento::InfNFe},
      {"protCTe", TElemento::ProtNFe},
      {"protCTeOS", TElemento::ProtNFe},
      {"procEventoCTe", TElemento::ProcEventoNFe},
      {"eventoCTe", TElemento::Evento},
      {"retEventoCTe", TElemento::RetEvento},
  }};
  static constexpr std::array<std::pair<std::string_view, TElemento>, 7> kMDFe = {{
      {"mdfeProc", TElemento::NfeProc},
      {"MDFe", TElemento::NFe},
      {"infMDFe", TElemento::InfNFe},
      {"protMDFe", TElemento::ProtNFe},
      {"procEventoMDFe", TElemento::ProcEventoNFe},
      {"eventoMDFe", TElemento::Evento},
      {"retEventoMDFe", TElemento::RetEvento},
  }};
  // This table has to hold the shared names too, such as CNPJ and cStat, because the NFS-e branch
  // returns before the common list below. Here evento gives EventoNfse, not Evento.
  static constexpr std::array<std::pair<std::string_view, TElemento>, 17> kNFSe = {{
      {"NFSe", TElemento::RaizNfse},
      {"infNFSe", TElemento::InfNfse},
      {"nNFSe", TElemento::NNfse},
      {"emit", TElemento::Emit},
      {"DPS", TElemento::Dps},
      {"infDPS", TElemento::InfDps},
      {"evento", TElemento::EventoNfse},
      {"infEvento", TElemento::InfEvento},
      {"pedRegEvento", TElemento::PedRegEvento},
      {"infPedReg", TElemento::InfPedReg},
      {"chNFSe", TElemento::ChNfse},
      {"CNPJAutor", TElemento::CnpjAutor},
      {"CPFAutor", TElemento::CpfAutor},
      {"tpAmb", TElemento::TpAmb},
      {"cStat", TElemento::CStat},
      {"CNPJ", TElemento::Cnpj},
      {"CPF", TElemento::Cpf},
  }};
  // Generic because each table's size is part of its type. No match gives nullopt rather than
  // Outro, so the caller can still try other names.
  const auto procurar = [&](const auto& nomes) -> std::optional<TElemento> {
    for (const auto& [sNomeConhecido, elemento] : nomes) {
      if (sNome == sNomeConhecido) {
        return elemento;
      }
    }
    return std::nullopt;
  };
  if (familia == TFamilia::NFSe) {
    // Only the presence of a number counts here; the number itself is dropped, and a caller that
    // needs it must call TipoDoGrupoEventoNfse again.
    if (TipoDoGrupoEventoNfse(sNome)) {
      return TElemento::GrupoEventoNfse;
    }
    return procurar(kNFSe).value_or(TElemento::Outro);
  }
  // Every family but CTe and NFSe is looked up as MDF-e, so a new family needs its own branch
  // before this.
  if (const std::optional<TElemento> e =
          familia == TFamilia::CTe ? procurar(kCTe) : procurar(kMDFe)) {
    return *e;
  }
  // The key's name must belong to the family: chCTe inside the MDF-e namespace falls through to
  // Outro.
  if (sNome == (familia == TFamilia::CTe ? "chCTe" : "chMDFe")) {
    return TElemento::ChNFe;
  }
  for (const auto& [sComum, elemento] :
       std::initializer_list<std::pair<std::string_view, TElemento>>{
           {"infProt", TElemento::InfProt},
           {"infEvento", TElemento::InfEvento},
           {"tpEvento", TElemento::TpEvento},
           {"tpAmb", TElemento::TpAmb},
           {"cStat", TElemento::CStat},
           {"CNPJ", TElemento::Cnpj},
           {"CPF", TElemento::Cpf},
           {"ide", TElemento::Ide}}) {
    if (sNome == sComum) {
      return elemento;
    }
  }
  return TElemento::Outro;
}

}  // namespace

// Accepts exactly an "e" and six digits: "e101101" gives 101101, while "evento", with six
// characters, is refused at once. Leading zeros are lost, so "e000012" gives 12, and "e000000"
// gives a present 0: test the optional, not the number. At most 999999, it cannot overflow.
std::optional<std::uint32_t> TipoDoGrupoEventoNfse(std::string_view sNome) {
  if (sNome.size() != 7 || sNome[0] != 'e') {
    return std::nullopt;
  }
  std::uint32_t n = 0;
  for (const char c : sNome.substr(1)) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return n;
}

std::optional<TFamilia> FamiliaDoNamespace(std::string_view sNamespace) {
  if (sNamespace == kNamespaceNFe) {
    return TFamilia::NFe;
  }
  if (sNamespace == DadosDaEspecie(TEspecie::CTe).sNamespace) {
    return TFamilia::CTe;
  }
  if (sNamespace == DadosDaEspecie(TEspecie::MDFe).sNamespace) {
    return TFamilia::MDFe;
  }
  if (sNamespace == DadosDaEspecie(TEspecie::NFSe).sNamespace) {
    return TFamilia::NFSe;
  }
  return std::nullopt;
}

TElemento Elemento(std::string_view sNamespace, std::string_view sNome) {
  // NF-e must be kept out of this branch, since ElementoDaFamilia would search it in the MDF-e
  // table.
  if (sNamespace != kNamespaceNFe) {
    const std::optional<TFamilia> familia = FamiliaDoNamespace(sNamespace);
    return familia ? ElementoDaFamilia(*familia, sNome) : TElemento::Outro;
  }
  static constexpr std::array<std::pair<std::string_view, TElemento>, 29> kNomes = {{
      {"nfeProc", TElemento::NfeProc},
      {"NFe", TElemento::NFe},
      {"infNFe", TElemento::InfNFe},
      {"protNFe", TElemento::ProtNFe},
      {"infProt", TElemento::InfProt},
      {"chNFe", TElemento::ChNFe},
      {"procEventoNFe", TElemento::ProcEventoNFe},
      {"evento", TElemento::Evento},
      {"infEvento", TElemento::InfEvento},
      {"tpEvento", TElemento::TpEvento},
      {"retEvento", TElemento::RetEvento},
      {"resNFe", TElemento::ResNFe},
      {"resEvento", TElemento::ResEvento},
      {"ProcInutNFe", TElemento::ProcInutNFe},
      {"inutNFe", TElemento::InutNFe},
      {"retInutNFe", TElemento::RetInutNFe},
      {"infInut", TElemento::InfInut},
      {"tpAmb", TElemento::TpAmb},
      {"cStat", TElemento::CStat},
      {"cUF", TElemento::CUF},
      {"ano", TElemento::Ano},
      {"CNPJ", TElemento::Cnpj},
      {"CPF", TElemento::Cpf},
      {"mod", TElemento::Mod},
      {"serie", TElemento::Serie},
      {"nNFIni", TElemento::NNFIni},
      {"nNFFin", TElemento::NNFFin},
      {"dhRecbto", TElemento::DhRecbto},
      {"ide", TElemento::Ide},
  }};
  for (const auto& [sNomeConhecido, elemento] : kNomes) {
    if (sNome == sNomeConhecido) {
      return elemento;
    }
  }
  return TElemento::Outro;
}

}  // namespace ordivax::partes_xml
