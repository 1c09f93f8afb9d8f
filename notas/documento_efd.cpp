#include "notas/documento_efd.h"

#include <algorithm>
#include <array>
#include <utility>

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

TSituacaoXmlEfd Situacao(const std::string& sTexto) {
  if (sTexto == textos_notas::kAutorizada) {
    return TSituacaoXmlEfd::Autorizada;
  }
  if (sTexto == textos_notas::kCancelada) {
    return TSituacaoXmlEfd::Cancelada;
  }
  if (sTexto == textos_notas::kDenegada) {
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
  if (sInteiro.empty() || sInteiro.size() > 15 || !digitos(sInteiro) || !digitos(sDecimais) ||
      sDecimais.size() > 2 || (iPonto != std::string_view::npos && sDecimais.empty())) {
    return std::nullopt;
  }
  std::int64_t n = 0;
  for (const char c : sInteiro) {
    n = n * 10 + (c - '0');
  }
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
  for (const auto& [valor, total] : kTotais) {
    x.valores[static_cast<std::size_t>(valor)] =
        Centavos(n.totais[static_cast<std::size_t>(total)]);
  }
  for (const TItemNota& item : lido.itens) {
    if (!item.sCfop.empty() &&
        std::find(x.cfops.begin(), x.cfops.end(), item.sCfop) == x.cfops.end()) {
      x.cfops.push_back(item.sCfop);
    }
  }
  x.sArquivo = std::move(sArquivo);
  return x;
}

namespace {

// The paths of a CT-e that the books' check reads, with or without the protocol's wrapper.
enum : std::size_t {
  kCteId,
  kCteEmissao,
  kCteCfop,
  kCteAmbiente,
  kCteEmitente,  // CNPJ, CPF, name
  kCteToma3 = kCteEmitente + 3,
  kCteToma03,
  kCteToma4,
  kCtePartes,  // rem, exped, receb, dest, toma4, toma (CT-e OS): CNPJ, CPF, name each
  kCteValor = kCtePartes + 18,
  kCteIcms,  // vICMS, vICMSOutraUF
  kCteStatus = kCteIcms + 2,
  kCteChaveProtocolo,
  kNumCaminhosCte,
};

constexpr std::array<std::string_view, kNumCaminhosCte> kCaminhosCte = {
    "?*/*/infCte/@Id",
    "?*/*/infCte/ide/dhEmi",
    "?*/*/infCte/ide/CFOP",
    "?*/*/infCte/ide/tpAmb",
    "?*/*/infCte/emit/CNPJ",
    "?*/*/infCte/emit/CPF",
    "?*/*/infCte/emit/xNome",
    "?*/*/infCte/ide/toma3/toma",
    "?*/*/infCte/ide/toma03/toma",
    "?*/*/infCte/ide/toma4/toma",
    "?*/*/infCte/rem/CNPJ",
    "?*/*/infCte/rem/CPF",
    "?*/*/infCte/rem/xNome",
    "?*/*/infCte/exped/CNPJ",
    "?*/*/infCte/exped/CPF",
    "?*/*/infCte/exped/xNome",
    "?*/*/infCte/receb/CNPJ",
    "?*/*/infCte/receb/CPF",
    "?*/*/infCte/receb/xNome",
    "?*/*/infCte/dest/CNPJ",
    "?*/*/infCte/dest/CPF",
    "?*/*/infCte/dest/xNome",
    "?*/*/infCte/ide/toma4/CNPJ",
    "?*/*/infCte/ide/toma4/CPF",
    "?*/*/infCte/ide/toma4/xNome",
    "?*/*/infCte/toma/CNPJ",
    "?*/*/infCte/toma/CPF",
    "?*/*/infCte/toma/xNome",
    "?*/*/infCte/vPrest/vTPrest",
    "?*/*/infCte/imp/ICMS/*/vICMS",
    "?*/*/infCte/imp/ICMS/*/vICMSOutraUF",
    "*/*/infProt/cStat",
    "*/*/infProt/chCTe",
};

}  // namespace

TDocumentoXmlEfd DocumentoCteParaEfd(std::string_view sXml, const TEventosOutra* eventos,
                                     std::string sArquivo, const std::string& sChave) {
  TDocumentoXmlEfd x;
  x.sChave = sChave;
  x.sArquivo = std::move(sArquivo);
  TLeitorCampos l(DadosDaEspecie(TEspecie::CTe).sNamespace, kCaminhosCte);
  TXmlPreparado preparado;
  PrepararXml(sXml, preparado);
  if (preparado.sRecusa || preparado.falha || xml::LerXml(preparado.sXml, l) || l.FundoDemais()) {
    x.situacao = TSituacaoXmlEfd::Outra;  // nothing known of it but its key
    return x;
  }
  const auto valor = [&](std::size_t i) { return l.Valor(i).value_or(std::string()); };
  const std::string sId = valor(kCteId);
  if (sId.size() == 47 && sId.starts_with("CTe")) {
    x.sChave = sId.substr(3);
  }
  const std::string sEmissao = valor(kCteEmissao);
  x.sEmissao = sEmissao.size() >= 10 ? sEmissao.substr(0, 10) : sEmissao;
  x.sEmitente = valor(kCteEmitente).empty() ? valor(kCteEmitente + 1) : valor(kCteEmitente);
  x.sEmitenteNome = valor(kCteEmitente + 2);
  // The tomador: toma3/toma (or toma03, toma4) names the party, 0 to 4; a CT-e OS has its own.
  std::string sCodigo = valor(kCteToma3);
  if (sCodigo.empty()) {
    sCodigo = valor(kCteToma03);
  }
  if (sCodigo.empty()) {
    sCodigo = valor(kCteToma4);
  }
  std::optional<std::size_t> iParte;
  if (sCodigo.size() == 1 && sCodigo[0] >= '0' && sCodigo[0] <= '4') {
    iParte = static_cast<std::size_t>(sCodigo[0] - '0');
  } else if (l.Presente(kCtePartes + 15) || l.Presente(kCtePartes + 16)) {
    iParte = 5;
  }
  if (iParte) {
    const std::size_t i = kCtePartes + 3 * *iParte;
    const std::string sDoc = valor(i).empty() ? valor(i + 1) : valor(i);
    if (!sDoc.empty()) {
      x.destinatarios.push_back(sDoc);
    }
    x.sDestinatarioNome = valor(i + 2);
  }
  x.valores[static_cast<std::size_t>(TValorEfd::VL_DOC)] = Centavos(valor(kCteValor));
  x.valores[static_cast<std::size_t>(TValorEfd::VL_ICMS)] =
      Centavos(l.Primeiro(kCteIcms, kCteIcms + 2));
  if (!valor(kCteCfop).empty()) {
    x.cfops.push_back(valor(kCteCfop));
  }
  const std::string sStatus = valor(kCteStatus);
  const bool bProtocolo = l.Presente(kCteStatus) && valor(kCteChaveProtocolo) == x.sChave;
  if (valor(kCteAmbiente) == "2") {
    x.situacao = TSituacaoXmlEfd::Outra;
    x.sSituacaoTexto = textos_notas::kHomologacao;
  } else if (eventos != nullptr && eventos->bCancelado) {
    x.situacao = TSituacaoXmlEfd::Cancelada;
    x.sSituacaoTexto = textos_notas::kCancelado;
  } else if (bProtocolo && (sStatus == "100" || sStatus == "150")) {
    x.situacao = TSituacaoXmlEfd::Autorizada;
    x.sSituacaoTexto = textos_notas::kAutorizado;
  } else if (bProtocolo && (sStatus == "110" || sStatus == "301" || sStatus == "302")) {
    x.situacao = TSituacaoXmlEfd::Denegada;
    x.sSituacaoTexto = textos_notas::kDenegado;
  } else {
    x.situacao = TSituacaoXmlEfd::Outra;
    x.sSituacaoTexto = bProtocolo ? Formatar(textos_notas::kRejeitado, {sStatus})
                                  : std::string(textos_notas::kSemProtocolo);
  }
  return x;
}

}  // namespace ordivax::notas
