// The "NFSe" sheet's row of a national NFS-e (NFSe/infNFSe, the provider's DPS inside): its
// number, the DPS's dates, the municipality where the ISS is due, the provider and the tomador,
// the service, its values and ISS (retained by the tomador or not), and whether the run's events
// cancelled it (or it was replaced by another).
#include <array>

#include "notas/campos_xml.h"
#include "notas/outras_especies.h"
#include "notas/textos.h"

namespace ordivax::notas {

namespace {

using F = TFormato;

// Linha pushes its 22 cells in this order, and nothing ties a cell to its column but its position.
constexpr std::array<TColuna, 22> kColunas = {{
    {"chave", F::Codigo},          {"numero", F::Inteiro},         {"emissao", F::DataHora},
    {"competencia", F::DataHora},  {"municipio", F::Codigo},       {"prestador", F::Codigo},
    {"prestador_nome", F::Texto},  {"tomador", F::Codigo},         {"tomador_nome", F::Texto},
    {"servico", F::Codigo},        {"descricao", F::Texto},        {"valor_servico", F::Dinheiro},
    {"bc_iss", F::Dinheiro},       {"aliquota", F::Quantidade},    {"iss", F::Dinheiro},
    {"retido", F::Texto},          {"valor_liquido", F::Dinheiro}, {"situacao", F::Texto},
    {"cancelamento", F::DataHora}, {"operacao", F::Texto},         {"arquivo", F::Texto},
    {"observacao", F::Texto},
}};

// Indices into kCaminhos. Each party takes three places in a row, CNPJ, CPF and name, so kEmitente
// is 5, kPrestador 8, kTomador 11 and kServico 14. Linha relies on this when it adds 1 for the CPF
// and 2 for the name.
enum : std::size_t {
  kId,
  kNumero,
  kEmissao,
  kCompetencia,
  kMunicipio,
  kEmitente,  // CNPJ, CPF, name
  kPrestador = kEmitente + 3,
  kTomador = kPrestador + 3,
  kServico = kTomador + 3,
  kDescricao,
  kValorServico,
  kBc,
  kAliquota,
  kIss,
  kRetencao,
  kLiquido,
  kAmbiente,
  kInfNfse,
  kNumCaminhos,
};

// Same order as the enum: the provider's CPF, for instance, is entry 9, kPrestador + 1. Inserting
// a path without its name would shift what every later index reads.
constexpr std::array<std::string_view, kNumCaminhos> kCaminhos = {
    "NFSe/infNFSe/@Id",
    "NFSe/infNFSe/nNFSe",
    "NFSe/infNFSe/DPS/infDPS/dhEmi",
    "NFSe/infNFSe/DPS/infDPS/dCompet",
    "NFSe/infNFSe/cLocIncid",
    "NFSe/infNFSe/emit/CNPJ",
    "NFSe/infNFSe/emit/CPF",
    "NFSe/infNFSe/emit/xNome",
    "NFSe/infNFSe/DPS/infDPS/prest/CNPJ",
    "NFSe/infNFSe/DPS/infDPS/prest/CPF",
    "NFSe/infNFSe/DPS/infDPS/prest/xNome",
    "NFSe/infNFSe/DPS/infDPS/toma/CNPJ",
    "NFSe/infNFSe/DPS/infDPS/toma/CPF",
    "NFSe/infNFSe/DPS/infDPS/toma/xNome",
    "NFSe/infNFSe/DPS/infDPS/serv/cServ/cTribNac",
    "NFSe/infNFSe/DPS/infDPS/serv/cServ/xDescServ",
    "NFSe/infNFSe/DPS/infDPS/valores/vServPrest/vServ",
    "NFSe/infNFSe/valores/vBC",
    "NFSe/infNFSe/valores/pAliqAplic",
    "NFSe/infNFSe/valores/vISSQN",
    "NFSe/infNFSe/DPS/infDPS/valores/trib/tribMun/tpRetISSQN",
    "NFSe/infNFSe/valores/vLiq",
    "NFSe/infNFSe/DPS/infDPS/tpAmb",
    "NFSe/infNFSe",
};

std::string Valor(const TLeitorCampos& l, std::size_t i) {
  return l.Valor(i).value_or(std::string());
}

// tpRetISSQN: 1 not retained; 2 by the tomador, 3 by an intermediary.
std::string Retido(const std::string& s) {
  if (s == "1") {
    return std::string(textos_notas::kNao);
  }
  if (s == "2" || s == "3") {
    return std::string(textos_notas::kSim);
  }
  // An unknown or empty code stays as written, so the sheet shows it instead of a guessed yes or
  // no.
  return s;
}

// The test environment wins over the events. A substitution is recorded as a cancellation with
// bSubstituido also set, so that flag is read only once bCancelado holds.
std::string Situacao(const TLeitorCampos& l, const TEventosOutra* eventos) {
  if (Valor(l, kAmbiente) == "2") {
    return std::string(textos_notas::kHomologacao);
  }
  if (eventos != nullptr && eventos->bCancelado) {
    return std::string(eventos->bSubstituido ? textos_notas::kSubstituida
                                             : textos_notas::kCancelada);
  }
  return std::string(textos_notas::kAutorizada);
}

TLinha Linha(const TLeitorCampos& l, const TEventosOutra* eventos, const TContextoLinha& contexto,
             const std::string& sObservacao) {
  const std::string sId = Valor(l, kId);
  // "NFS" plus a 50-digit key makes 53 characters; any other Id leaves the key the run passed in.
  const std::string sChave =
      sId.size() == 53 && sId.starts_with("NFS") ? sId.substr(3) : contexto.sChave;
  // The provider as its DPS names it, or as the note's issuer.
  const std::size_t iPrestador =
      l.Presente(kPrestador) || l.Presente(kPrestador + 1) ? kPrestador : kEmitente;
  // The CNPJ and the CPF come from the same party, through iPrestador. With only a CPF in the DPS,
  // iPrestador is 8, Valor(l, 8) is empty and Valor(l, 9) supplies the number.
  std::string sPrestador = Valor(l, iPrestador);
  if (sPrestador.empty()) {
    sPrestador = Valor(l, iPrestador + 1);
  }
  // The name is looked for in the opposite order to the number: the issuer's first, then the
  // DPS's, so a DPS that identifies its provider by number alone still gets a name.
  std::string sNomePrestador = Valor(l, kEmitente + 2);
  if (sNomePrestador.empty()) {
    sNomePrestador = Valor(l, kPrestador + 2);
  }
  // An operation the run already knows is kept. Otherwise the company is compared with the
  // provider first, so a note where it is on both sides counts as issued; if it is neither party,
  // the cell stays empty.
  std::string_view sOperacao = contexto.sOperacao;
  if (sOperacao.empty() && contexto.empresa != nullptr) {
    if (EhAEmpresa(contexto.empresa, Valor(l, iPrestador), Valor(l, iPrestador + 1))) {
      sOperacao = textos_notas::kEmitida;
    } else if (EhAEmpresa(contexto.empresa, Valor(l, kTomador), Valor(l, kTomador + 1))) {
      sOperacao = textos_notas::kRecebida;
    }
  }
  std::string sLeitura = sObservacao;
  // Silent when the file was not read or a reason is already given, so the observation holds one
  // cause and not its side effect too.
  if (sLeitura.empty() && contexto.bLido && !l.Presente(kInfNfse)) {
    sLeitura = textos_notas::kSemInfNfse;
  }
  // Only the CNPJ is held here. When it is empty the cell takes the CPF masked, while the company
  // comparison above has already used the full number.
  const std::string sTomador = Valor(l, kTomador);
  TLinha r;
  r.reserve(kColunas.size());
  r.push_back(sChave);
  r.push_back(Valor(l, kNumero));
  r.push_back(DataHora(Valor(l, kEmissao)));
  r.push_back(DataHora(Valor(l, kCompetencia)));
  r.push_back(Valor(l, kMunicipio));
  r.push_back(sPrestador);
  r.push_back(sNomePrestador);
  // A consumer's CPF serves none of the workbook's uses.
  r.push_back(sTomador.empty() ? CpfMascarado(Valor(l, kTomador + 1)) : sTomador);
  r.push_back(Valor(l, kTomador + 2));
  r.push_back(Valor(l, kServico));
  r.push_back(Valor(l, kDescricao));
  r.push_back(Valor(l, kValorServico));
  r.push_back(Valor(l, kBc));
  r.push_back(Valor(l, kAliquota));
  r.push_back(Valor(l, kIss));
  r.push_back(Retido(Valor(l, kRetencao)));
  r.push_back(Valor(l, kLiquido));
  r.push_back(Situacao(l, eventos));
  // The date is written only for a cancellation that counted; without one the cell is empty, yet
  // still pushed, to keep the later cells in their columns.
  r.push_back(eventos != nullptr && eventos->bCancelado ? DataHora(eventos->sCancelamento)
                                                        : std::string());
  r.emplace_back(sOperacao);
  r.push_back(contexto.sArquivo);
  r.push_back(Juntar(contexto.sObservacao, sLeitura));
  return r;
}

}  // namespace

std::span<const TColuna> ColunasNfse() {
  return kColunas;
}

const TLeituraEspecie& LeituraNfse() {
  // Pairs the paths with the function that reads them by index; both must come from this unit,
  // since the indices mean nothing against another kind's list.
  static const TLeituraEspecie kLeitura{kCaminhos, &Linha};
  return kLeitura;
}

}  // namespace ordivax::notas
