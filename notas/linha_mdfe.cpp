// The "MDFe" sheet's row of an MDF-e (mdfeProc/MDFe/infMDFe, or the document alone): its ide,
// its issuer, the states where the trip begins and ends, its protocol, and whether the run's
// events cancelled or closed it (encerramento).
#include <array>

#include "notas/campos_xml.h"
#include "notas/outras_especies.h"
#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

using F = TFormato;

// Linha fills its cells by position, so this order is also the order of its return list: eleven
// columns, eleven values. Adding or moving a column means making the same change there.
constexpr std::array<TColuna, 11> kColunas = {{
    {"chave", F::Codigo},
    {"serie", F::Inteiro},
    {"numero", F::Inteiro},
    {"emissao", F::DataHora},
    {"emitente", F::Codigo},
    {"uf_inicio", F::Texto},
    {"uf_fim", F::Texto},
    {"situacao", F::Texto},
    {"encerramento", F::DataHora},
    {"arquivo", F::Texto},
    {"observacao", F::Texto},
}};

enum : std::size_t {
  kId,
  kSerie,
  kNumero,
  kEmissao,
  kAmbiente,
  kCnpj,
  kCpf,
  kUfInicio,
  kUfFim,
  kStatus,
  kChaveProtocolo,
  kInfMdfe,
  kNumCaminhos,
};

// Entry i is the path whose text Valor(l, i) returns, so names and paths must move together. A
// missing entry would still compile, as an empty path at the end.
constexpr std::array<std::string_view, kNumCaminhos> kCaminhos = {
    "?*/MDFe/infMDFe/@Id",       "?*/MDFe/infMDFe/ide/serie", "?*/MDFe/infMDFe/ide/nMDF",
    "?*/MDFe/infMDFe/ide/dhEmi", "?*/MDFe/infMDFe/ide/tpAmb", "?*/MDFe/infMDFe/emit/CNPJ",
    "?*/MDFe/infMDFe/emit/CPF",  "?*/MDFe/infMDFe/ide/UFIni", "?*/MDFe/infMDFe/ide/UFFim",
    "*/protMDFe/infProt/cStat",  "*/protMDFe/infProt/chMDFe", "?*/MDFe/infMDFe",
};

std::string Valor(const TLeitorCampos& l, std::size_t i) {
  return l.Valor(i).value_or(std::string());
}

// The first test that holds decides. Test environment comes before the events, and a cancellation
// before the protocol, so a cancelled document shows as such even when its file carries no
// protocol.
std::string Situacao(const TLeitorCampos& l, const std::string& sChave,
                     const TEventosOutra* eventos) {
  if (Valor(l, kAmbiente) == "2") {
    return std::string(textos_notas::kHomologacao);
  }
  if (eventos != nullptr && eventos->bCancelado) {
    return std::string(textos_notas::kCancelado);
  }
  // A protocol for another key proves nothing about this document, so it counts as none, even with
  // status 100.
  if (!l.Presente(kStatus) || Valor(l, kChaveProtocolo) != sChave) {
    return std::string(textos_notas::kSemProtocolo);
  }
  const std::string sStatus = Valor(l, kStatus);
  if (sStatus != "100" && sStatus != "150") {
    return Formatar(textos_notas::kRejeitado, {sStatus});
  }
  // Closing is looked at last: status 100 with bEncerrado gives kEncerrado, while a rejected
  // status keeps its number in the text.
  return std::string(eventos != nullptr && eventos->bEncerrado ? textos_notas::kEncerrado
                                                               : textos_notas::kAutorizado);
}

TLinha Linha(const TLeitorCampos& l, const TEventosOutra* eventos, const TContextoLinha& contexto,
             const std::string& sObservacao) {
  // The Id is "MDFe" plus a 44-digit key, 48 characters in all. With another length or prefix the
  // key the run already had is used, so the row can still be matched.
  const std::string sId = Valor(l, kId);
  const std::string sChave =
      sId.size() == 48 && sId.starts_with("MDFe") ? sId.substr(4) : contexto.sChave;
  std::string sLeitura = sObservacao;
  // The missing group is reported only if the file was read and no earlier reason exists;
  // otherwise it would merely repeat the consequence of that reason.
  if (sLeitura.empty() && contexto.bLido && !l.Presente(kInfMdfe)) {
    sLeitura = textos_notas::kSemInfMdfe;
  }
  const std::string sCnpj = Valor(l, kCnpj);
  return {
      sChave,
      Valor(l, kSerie),
      Valor(l, kNumero),
      DataHora(Valor(l, kEmissao)),
      sCnpj.empty() ? Valor(l, kCpf) : sCnpj,
      Valor(l, kUfInicio),
      Valor(l, kUfFim),
      Situacao(l, sChave, eventos),
      eventos != nullptr && eventos->bEncerrado ? DataHora(eventos->sEncerramento) : std::string(),
      contexto.sArquivo,
      Juntar(contexto.sObservacao, sLeitura)};
}

}  // namespace

std::span<const TColuna> ColunasMdfe() {
  return kColunas;
}

const TLeituraEspecie& LeituraMdfe() {
  // The span points to kCaminhos, which has static storage, so the returned reference stays usable
  // for the whole run.
  static const TLeituraEspecie kLeitura{kCaminhos, &Linha};
  return kLeitura;
}

}  // namespace ordivax::notas
