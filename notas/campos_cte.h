// What the readers of a CT-e or CT-e OS (cteProc/CTe, cteOSProc/CTeOS, or the document alone)
// take of it, for the workbook's row (linha_cte.cpp) and the books' check (documento_efd.cpp):
// the paths, with or without the protocol's wrapper, each party as its CNPJ, CPF and name; whom
// its toma names; its situation as the workbook says it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "notas/campos_xml.h"
#include "notas/outras_especies.h"

namespace ordivax::notas::campos_cte {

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

inline constexpr std::array<std::string_view, kNumCaminhos> kCaminhos = {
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

// The text at path i; empty when absent.
std::string Valor(const TLeitorCampos& l, std::size_t i);

// The party toma names: 0 the sender, 1 the dispatcher, 2 the receiver, 3 the recipient, 4
// toma4's own; a CT-e OS's own group otherwise. Its first path (the CNPJ); none when none.
std::optional<std::size_t> Tomador(const TLeitorCampos& l);

// Of the test environment, cancelled by the run's events, without a protocol of its key, or as
// the protocol's cStat says: "Autorizado", "Denegado", "Rejeitado (cStat N)".
std::string SituacaoCte(const TLeitorCampos& l, const std::string& sChave,
                        const TEventosOutra* eventos);

}  // namespace ordivax::notas::campos_cte
