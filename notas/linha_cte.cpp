// The "CTe" sheet's row of a CT-e or a CT-e OS (cteProc/CTe/infCte, cteOSProc/CTeOS/infCte, or
// the document alone): its ide, its issuer, whoever toma names (toma3/toma, toma03 in older
// layouts, toma4 with its own party, a CT-e OS's own toma group), the sender and the recipient,
// the service's values and ICMS (of whichever ICMS group it carries), and its protocol.
#include <array>

#include "notas/campos_xml.h"
#include "notas/outras_especies.h"
#include "notas/textos.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

using F = TFormato;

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

// The paths, with or without the protocol's wrapper; the parties as CNPJ, CPF and name.
enum : std::size_t {
  kId,
  kModelo,
  kSerie,
  kNumero,
  kEmissao,
  kCfop,
  kNatureza,
  kTipo,
  kAmbiente,
  kEmitente,  // CNPJ, CPF, name
  kEmitenteUf = kEmitente + 3,
  kToma3,
  kToma03,
  kToma4,
  kTomador4,  // toma4's party: CNPJ, CPF, name
  kTomadorOS = kTomador4 + 3,
  kRemetente = kTomadorOS + 3,
  kExpedidor = kRemetente + 3,
  kRecebedor = kExpedidor + 3,
  kDestinatario = kRecebedor + 3,
  kMunicipioInicio = kDestinatario + 3,
  kUfInicio,
  kMunicipioFim,
  kUfFim,
  kValor,
  kAReceber,
  kBc,  // vBC, vBCOutraUF
  kIcms = kBc + 2,
  kProtocolo = kIcms + 2,
  kAutorizacao,
  kStatus,
  kChaveProtocolo,
  kInfCte,
  kNumCaminhos,
};

constexpr std::array<std::string_view, kNumCaminhos> kCaminhos = {
    "?*/*/infCte/@Id",
    "?*/*/infCte/ide/mod",
    "?*/*/infCte/ide/serie",
    "?*/*/infCte/ide/nCT",
    "?*/*/infCte/ide/dhEmi",
    "?*/*/infCte/ide/CFOP",
    "?*/*/infCte/ide/natOp",
    "?*/*/infCte/ide/tpCTe",
    "?*/*/infCte/ide/tpAmb",
    "?*/*/infCte/emit/CNPJ",
    "?*/*/infCte/emit/CPF",
    "?*/*/infCte/emit/xNome",
    "?*/*/infCte/emit/enderEmit/UF",
    "?*/*/infCte/ide/toma3/toma",
    "?*/*/infCte/ide/toma03/toma",
    "?*/*/infCte/ide/toma4/toma",
    "?*/*/infCte/ide/toma4/CNPJ",
    "?*/*/infCte/ide/toma4/CPF",
    "?*/*/infCte/ide/toma4/xNome",
    "?*/*/infCte/toma/CNPJ",
    "?*/*/infCte/toma/CPF",
    "?*/*/infCte/toma/xNome",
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
    "?*/*/infCte/ide/xMunIni",
    "?*/*/infCte/ide/UFIni",
    "?*/*/infCte/ide/xMunFim",
    "?*/*/infCte/ide/UFFim",
    "?*/*/infCte/vPrest/vTPrest",
    "?*/*/infCte/vPrest/vRec",
    "?*/*/infCte/imp/ICMS/*/vBC",
    "?*/*/infCte/imp/ICMS/*/vBCOutraUF",
    "?*/*/infCte/imp/ICMS/*/vICMS",
    "?*/*/infCte/imp/ICMS/*/vICMSOutraUF",
    "*/*/infProt/nProt",
    "*/*/infProt/dhRecbto",
    "*/*/infProt/cStat",
    "*/*/infProt/chCTe",
    "?*/*/infCte",
};

std::string Valor(const TLeitorCampos& l, std::size_t i) {
  return l.Valor(i).value_or(std::string());
}

// A party's CNPJ, or its CPF as the portals show it (the workbook is passed around).
std::string Parte(const TLeitorCampos& l, std::size_t i) {
  const std::string sCnpj = Valor(l, i);
  return sCnpj.empty() ? CpfMascarado(Valor(l, i + 1)) : sCnpj;
}

std::string Municipio(const TLeitorCampos& l, std::size_t iNome, std::size_t iUf) {
  const std::string sNome = Valor(l, iNome);
  const std::string sUf = Valor(l, iUf);
  return sNome.empty() || sUf.empty() ? sNome + sUf : sNome + "/" + sUf;
}

std::string TipoCte(const std::string& s) {
  static constexpr std::array<std::string_view, 4> kTextos = {
      textos_notas::kCteNormal, textos_notas::kComplemento, textos_notas::kAnulacao,
      textos_notas::kSubstituto};
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '3') {
    return std::string(kTextos[static_cast<std::size_t>(s[0] - '0')]);
  }
  return s;
}

// The party toma names: 0 the sender, 1 the dispatcher, 2 the receiver, 3 the recipient, 4
// toma4's own; a CT-e OS's own group otherwise. Its first path (the CNPJ); none when none.
std::optional<std::size_t> Tomador(const TLeitorCampos& l) {
  std::string sCodigo = Valor(l, kToma3);
  if (sCodigo.empty()) {
    sCodigo = Valor(l, kToma03);
  }
  if (sCodigo.empty()) {
    sCodigo = Valor(l, kToma4);
  }
  static constexpr std::array<std::size_t, 5> kPartes = {kRemetente, kExpedidor, kRecebedor,
                                                         kDestinatario, kTomador4};
  if (sCodigo.size() == 1 && sCodigo[0] >= '0' && sCodigo[0] <= '4') {
    return kPartes[static_cast<std::size_t>(sCodigo[0] - '0')];
  }
  if (l.Presente(kTomadorOS) || l.Presente(kTomadorOS + 1)) {
    return kTomadorOS;
  }
  return std::nullopt;
}

std::string Situacao(const TLeitorCampos& l, const std::string& sChave,
                     const TEventosOutra* eventos) {
  if (Valor(l, kAmbiente) == "2") {
    return std::string(textos_notas::kHomologacao);
  }
  if (eventos != nullptr && eventos->bCancelado) {
    return std::string(textos_notas::kCancelado);
  }
  const std::string sStatus = Valor(l, kStatus);
  if (!l.Presente(kStatus) || Valor(l, kChaveProtocolo) != sChave) {
    return std::string(textos_notas::kSemProtocolo);
  }
  if (sStatus == "100" || sStatus == "150") {
    return std::string(textos_notas::kAutorizado);
  }
  if (sStatus == "110" || sStatus == "301" || sStatus == "302" || sStatus == "303") {
    return std::string(textos_notas::kDenegado);
  }
  return Formatar(textos_notas::kRejeitado, {sStatus});
}

TLinha Linha(const TLeitorCampos& l, const TEventosOutra* eventos, const TContextoLinha& contexto,
             const std::string& sObservacao) {
  const std::string sId = Valor(l, kId);
  const std::string sChave =
      sId.size() == 47 && sId.starts_with("CTe") ? sId.substr(3) : contexto.sChave;
  const std::optional<std::size_t> tomador = Tomador(l);
  std::string_view sOperacao = contexto.sOperacao;
  if (sOperacao.empty() && contexto.empresa != nullptr) {
    if (EhAEmpresa(contexto.empresa, Valor(l, kEmitente), Valor(l, kEmitente + 1))) {
      sOperacao = textos_notas::kEmitida;
    } else {
      for (const std::size_t i :
           std::array<std::size_t, 3>{tomador.value_or(kRemetente), kRemetente, kDestinatario}) {
        if (EhAEmpresa(contexto.empresa, Valor(l, i), Valor(l, i + 1))) {
          sOperacao = textos_notas::kRecebida;
        }
      }
    }
  }
  std::string sLeitura = sObservacao;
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
  r.push_back(Situacao(l, sChave, eventos));
  r.push_back(eventos != nullptr && eventos->bCancelado ? DataHora(eventos->sCancelamento)
                                                        : std::string());
  r.emplace_back(sOperacao);
  r.push_back(contexto.sArquivo);
  r.push_back(Juntar(contexto.sObservacao, sLeitura));
  return r;
}

}  // namespace

std::span<const TColuna> ColunasCte() {
  return kColunas;
}

const TLeituraEspecie& LeituraCte() {
  static const TLeituraEspecie kLeitura{kCaminhos, &Linha};
  return kLeitura;
}

}  // namespace ordivax::notas
