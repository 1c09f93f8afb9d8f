/*
 * Converts a note already read, or the XML of a CT-e, into the one record that the check against
 * the books compares. A note arrives parsed, so DocumentoParaEfd only copies and converts its
 * fields, while DocumentoCteParaEfd prepares and parses the XML itself and then takes the values
 * by path. Both pass amounts through Centavos, and both get the situation as a text first and
 * derive the enumerated one from it, so the two cannot disagree.
 */
#include "notas/documento_efd.h"

#include <algorithm>
#include <array>
#include <utility>

#include "notas/campos_cte.h"
#include "notas/campos_xml.h"
#include "notas/preparar_xml.h"
#include "notas/textos.h"
#include "validation/especies.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

using efd::TValorEfd;

// Which total each of the books' values is.
constexpr std::array<std::pair<TValorEfd, TTotal>, efd::kNumValoresEfd> kTotais = {{
    {TValorEfd::VL_DOC, TTotal::vNF},
    {TValorEfd::VL_DESC, TTotal::vDesc},
    {TValorEfd::VL_MERC, TTotal::vProd},
    {TValorEfd::VL_FRT, TTotal::vFrete},
    {TValorEfd::VL_SEG, TTotal::vSeg},
    {TValorEfd::VL_OUT_DA, TTotal::vOutro},
    {TValorEfd::VL_BC_ICMS, TTotal::vBC},
    {TValorEfd::VL_ICMS, TTotal::vICMS},
    {TValorEfd::VL_BC_ICMS_ST, TTotal::vBCST},
    {TValorEfd::VL_ICMS_ST, TTotal::vST},
    {TValorEfd::VL_IPI, TTotal::vIPI},
}};

// The situation as the workbook says it (a note's feminine, a CT-e's masculine).
TSituacaoXmlEfd Situacao(const std::string& sTexto) {
  // The texts are compared whole, so a rejection, which has its status number written into it,
  // ends as Outra, as do the test environment and a missing protocol.
  if (sTexto == textos_notas::kAutorizada || sTexto == textos_notas::kAutorizado) {
    return TSituacaoXmlEfd::Autorizada;
  }
  if (sTexto == textos_notas::kCancelada || sTexto == textos_notas::kCancelado) {
    return TSituacaoXmlEfd::Cancelada;
  }
  if (sTexto == textos_notas::kDenegada || sTexto == textos_notas::kDenegado) {
    return TSituacaoXmlEfd::Denegada;
  }
  return TSituacaoXmlEfd::Outra;
}

}  // namespace

std::optional<std::int64_t> Centavos(std::string_view s) {
  const std::size_t iPonto = s.find('.');
  const std::string_view sInteiro = s.substr(0, iPonto);
  const std::string_view sDecimais =
      iPonto == std::string_view::npos ? std::string_view() : s.substr(iPonto + 1);
  const auto digitos = [](std::string_view x) {
    return std::all_of(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Refuses signs, commas, blanks, a bare point at either end ("12." or ".5") and a third decimal.
  // Fifteen integer digits and two decimals make seventeen at most, which fits in an int64_t
  // without overflow.
  if (sInteiro.empty() || sInteiro.size() > 15 || !digitos(sInteiro) || !digitos(sDecimais) ||
      sDecimais.size() > 2 || (iPonto != std::string_view::npos && sDecimais.empty())) {
    return std::nullopt;
  }
  std::int64_t n = 0;
  for (const char c : sInteiro) {
    n = n * 10 + (c - '0');
  }
  // Runs twice whatever the decimals given, putting 0 for a missing one: "1234.5" goes from 1234
  // to 12345 and then to 123450.
  for (std::size_t k = 0; k < 2; ++k) {
    n = n * 10 + (k < sDecimais.size() ? sDecimais[k] - '0' : 0);
  }
  return n;
}

TDocumentoXmlEfd DocumentoParaEfd(const TDocumentoLido& lido, const TEventosDaNota* eventos,
                                  std::string sArquivo) {
  const TDadosNota& n = lido.nota;
  TDocumentoXmlEfd x;
  x.sChave = n.sChave;
  // The date as the note states it: dhEmi's, or 2.00's dEmi.
  x.sEmissao = n.sEmissao.size() >= 10 ? n.sEmissao.substr(0, 10) : n.sEmissao;
  x.sTipoNF = n.sTipo;
  x.sEmitente = n.sEmitente;
  x.sEmitenteNome = n.sEmitenteNome;
  if (!n.sDestinatario.empty()) {
    x.destinatarios.push_back(n.sDestinatario);
  }
  x.sDestinatarioNome = n.sDestinatarioNome;
  x.sSituacaoTexto = SituacaoDaNota(n, eventos);
  x.situacao = Situacao(x.sSituacaoTexto);
  // An amount that Centavos refuses stays without a value instead of becoming zero, so the check
  // can tell the two apart.
  for (const auto& [valor, total] : kTotais) {
    x.valores[static_cast<std::size_t>(valor)] =
        Centavos(n.totais[static_cast<std::size_t>(total)]);
  }
  // Each CFOP is kept once, in the order of its first item: items of 5102, 5405 and 5102 give 5102
  // and 5405.
  for (const TItemNota& item : lido.itens) {
    if (!item.sCfop.empty() &&
        std::find(x.cfops.begin(), x.cfops.end(), item.sCfop) == x.cfops.end()) {
      x.cfops.push_back(item.sCfop);
    }
  }
  x.sArquivo = std::move(sArquivo);
  return x;
}

TDocumentoXmlEfd DocumentoCteParaEfd(std::string_view sXml, const TEventosOutra* eventos,
                                     std::string sArquivo, const std::string& sChave) {
  using namespace campos_cte;
  TDocumentoXmlEfd x;
  // Set before the reading, so that a document that cannot be read still goes out under the run's
  // key.
  x.sChave = sChave;
  x.sArquivo = std::move(sArquivo);
  TLeitorCampos l(DadosDaEspecie(TEspecie::CTe).sNamespace, kCaminhos);
  TXmlPreparado preparado;
  PrepararXml(sXml, preparado);
  if (preparado.sRecusa || preparado.falha || xml::LerXml(preparado.sXml, l) || l.FundoDemais()) {
    x.situacao = TSituacaoXmlEfd::Outra;  // nothing known of it but its key
    return x;
  }
  const std::string sId = Valor(l, kId);
  // 47 characters are the prefix "CTe" and the key's 44. This has to come before SituacaoCte,
  // which compares the protocol's key with x.sChave.
  if (sId.size() == 47 && sId.starts_with("CTe")) {
    x.sChave = sId.substr(3);
  }
  const std::string sEmissao = Valor(l, kEmissao);
  x.sEmissao = sEmissao.size() >= 10 ? sEmissao.substr(0, 10) : sEmissao;
  x.sEmitente = Valor(l, kEmitente).empty() ? Valor(l, kEmitente + 1) : Valor(l, kEmitente);
  x.sEmitenteNome = Valor(l, kEmitente + 2);
  if (const std::optional<std::size_t> i = Tomador(l)) {
    // The index returned is the party's CNPJ path; the next one is its CPF and the one after that
    // its name.
    const std::string sDoc = Valor(l, *i).empty() ? Valor(l, *i + 1) : Valor(l, *i);
    if (!sDoc.empty()) {
      x.destinatarios.push_back(sDoc);
    }
    x.sDestinatarioNome = Valor(l, *i + 2);
  }
  x.valores[static_cast<std::size_t>(TValorEfd::VL_DOC)] = Centavos(Valor(l, kValor));
  // Takes vICMS, or vICMSOutraUF when the first is absent or empty.
  x.valores[static_cast<std::size_t>(TValorEfd::VL_ICMS)] = Centavos(l.Primeiro(kIcms, kIcms + 2));
  if (!Valor(l, kCfop).empty()) {
    x.cfops.push_back(Valor(l, kCfop));
  }
  x.sSituacaoTexto = SituacaoCte(l, x.sChave, eventos);
  x.situacao = Situacao(x.sSituacaoTexto);
  return x;
}

}  // namespace ordivax::notas
