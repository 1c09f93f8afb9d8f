// The "CTe" sheet's row of a CT-e or a CT-e OS (cteProc/CTe/infCte, cteOSProc/CTeOS/infCte, or
// the document alone): its ide, its issuer, whoever toma names (toma3/toma, toma03 in older
// layouts, toma4 with its own party, a CT-e OS's own toma group), the sender and the recipient,
// the service's values and ICMS (of whichever ICMS group it carries), and its protocol.
#include <array>

#include "notas/campos_cte.h"
#include "notas/campos_xml.h"
#include "notas/outras_especies.h"
#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

using namespace campos_cte;
using F = TFormato;

// Linha fills its cells by position, in this order. A column added, removed or moved here needs
// the same change among its push_back calls, or the values after it land under the wrong heading.
constexpr std::array<TColuna, 28> kColunas = {{
    {"chave", F::Codigo},           {"modelo", F::Codigo},        {"serie", F::Inteiro},
    {"numero", F::Inteiro},         {"emissao", F::DataHora},     {"cfop", F::Codigo},
    {"natureza", F::Texto},         {"tipo", F::Texto},           {"emitente", F::Codigo},
    {"emitente_nome", F::Texto},    {"emitente_uf", F::Texto},    {"tomador", F::Codigo},
    {"tomador_nome", F::Texto},     {"remetente", F::Codigo},     {"destinatario", F::Codigo},
    {"municipio_inicio", F::Texto}, {"municipio_fim", F::Texto},  {"valor", F::Dinheiro},
    {"a_receber", F::Dinheiro},     {"bc_icms", F::Dinheiro},     {"icms", F::Dinheiro},
    {"protocolo", F::Codigo},       {"autorizacao", F::DataHora}, {"situacao", F::Texto},
    {"cancelamento", F::DataHora},  {"operacao", F::Texto},       {"arquivo", F::Texto},
    {"observacao", F::Texto},
}};

// A party's CNPJ, or its CPF as the portals show it (the workbook is passed around).
std::string Parte(const TLeitorCampos& l, std::size_t i) {
  // A party's fields lie side by side: its CNPJ at i, its CPF at i + 1 and its name at i + 2,
  // which Linha relies on too.
  const std::string sCnpj = Valor(l, i);
  return sCnpj.empty() ? CpfMascarado(Valor(l, i + 1)) : sCnpj;
}

// The slash is written only between two present parts: Campinas and SP give Campinas/SP, SP alone
// stays SP, and neither gives an empty cell.
std::string Municipio(const TLeitorCampos& l, std::size_t iNome, std::size_t iUf) {
  const std::string sNome = Valor(l, iNome);
  const std::string sUf = Valor(l, iUf);
  return sNome.empty() || sUf.empty() ? sNome + sUf : sNome + "/" + sUf;
}

// The codes 0 to 3 index kTextos, so 0 gives kCteNormal and 3 gives kSubstituto. The length and
// range checks keep the index inside the array; other text, empty included, is shown as read.
std::string TipoCte(const std::string& s) {
  static constexpr std::array<std::string_view, 4> kTextos = {
      textos_notas::kCteNormal, textos_notas::kComplemento, textos_notas::kAnulacao,
      textos_notas::kSubstituto};
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '3') {
    return std::string(kTextos[static_cast<std::size_t>(s[0] - '0')]);
  }
  return s;
}

TLinha Linha(const TLeitorCampos& l, const TEventosOutra* eventos, const TContextoLinha& contexto,
             const std::string& sObservacao) {
  const std::string sId = Valor(l, kId);
  // The Id is CTe followed by the 44-character key, 47 in all. With another shape the key comes
  // from the context instead.
  const std::string sChave =
      sId.size() == 47 && sId.starts_with("CTe") ? sId.substr(3) : contexto.sChave;
  const std::optional<std::size_t> tomador = Tomador(l);
  // An operation given by the context is kept. Otherwise it is worked out from the company's part
  // in the document, issuer first: a company that both issued and pays gets kEmitida. It stays
  // empty when no company is given or none of the parties matches.
  std::string_view sOperacao = contexto.sOperacao;
  if (sOperacao.empty() && contexto.empresa != nullptr) {
    if (EhAEmpresa(contexto.empresa, Valor(l, kEmitente), Valor(l, kEmitente + 1))) {
      sOperacao = textos_notas::kEmitida;
    } else {
      // With no payer named, value_or repeats the sender, which changes nothing as each match sets
      // the same text.
      for (const std::size_t i :
           std::array<std::size_t, 3>{tomador.value_or(kRemetente), kRemetente, kDestinatario}) {
        if (EhAEmpresa(contexto.empresa, Valor(l, i), Valor(l, i + 1))) {
          sOperacao = textos_notas::kRecebida;
        }
      }
    }
  }
  std::string sLeitura = sObservacao;
  // The missing infCte is reported only when the document was read and no earlier reason is known,
  // so it does not hide the real cause.
  if (sLeitura.empty() && contexto.bLido && !l.Presente(kInfCte)) {
    sLeitura = textos_notas::kSemInfCte;
  }
  const std::string sEmitente = Valor(l, kEmitente);
  TLinha r;
  r.reserve(kColunas.size());
  r.push_back(sChave);
  r.push_back(Valor(l, kModelo));
  r.push_back(Valor(l, kSerie));
  r.push_back(Valor(l, kNumero));
  r.push_back(DataHora(Valor(l, kEmissao)));
  r.push_back(Valor(l, kCfop));
  r.push_back(Valor(l, kNatureza));
  r.push_back(TipoCte(Valor(l, kTipo)));
  r.push_back(sEmitente.empty() ? Valor(l, kEmitente + 1) : sEmitente);
  r.push_back(Valor(l, kEmitente + 2));
  r.push_back(Valor(l, kEmitenteUf));
  r.push_back(tomador ? Parte(l, *tomador) : std::string());
  r.push_back(tomador ? Valor(l, *tomador + 2) : std::string());
  r.push_back(Parte(l, kRemetente));
  r.push_back(Parte(l, kDestinatario));
  r.push_back(Municipio(l, kMunicipioInicio, kUfInicio));
  r.push_back(Municipio(l, kMunicipioFim, kUfFim));
  r.push_back(Valor(l, kValor));
  r.push_back(Valor(l, kAReceber));
  r.push_back(l.Primeiro(kBc, kBc + 2));
  r.push_back(l.Primeiro(kIcms, kIcms + 2));
  r.push_back(Valor(l, kProtocolo));
  r.push_back(DataHora(Valor(l, kAutorizacao)));
  r.push_back(SituacaoCte(l, sChave, eventos));
  // Without events, or with events but no cancellation, the cell is still pushed, empty, to keep
  // the later ones in their columns.
  r.push_back(eventos != nullptr && eventos->bCancelado ? DataHora(eventos->sCancelamento)
                                                        : std::string());
  r.emplace_back(sOperacao);
  r.push_back(contexto.sArquivo);
  r.push_back(Juntar(contexto.sObservacao, sLeitura));
  return r;
}

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it.
std::span<const TColuna> ColunasCte() {
  return kColunas;
}

// Joins the paths to the function that reads their values by index. The object is built on the
// first call and the same one is returned afterwards, so the reference stays valid.
const TLeituraEspecie& LeituraCte() {
  static const TLeituraEspecie kLeitura{campos_cte::kCaminhos, &Linha};
  return kLeitura;
}

}  // namespace ordivax::notas
