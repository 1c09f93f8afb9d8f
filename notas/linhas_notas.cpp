/*
 * Turns a note's data, its items and the run's findings into rows of text, and defines the column
 * tables that give those rows their meaning. LinhaNota and the two LinhaItem push cells by
 * position, so each must follow its table exactly. On the way, codes become words, dates lose
 * their zone and a consumer's CPF is masked, while amounts pass through untouched. DataHora and
 * CpfMascarado also serve the rows of the other document kinds, so a change in them reaches those
 * sheets.
 */
#include "notas/linhas_notas.h"

#include "notas/textos.h"

namespace ordivax::notas {

namespace {

using F = TFormato;

// Codes other than "0" and "1", the empty one included, are returned as they came, so an
// unexpected value remains visible.
std::string Tipo(const std::string& s) {
  if (s == "0") {
    return std::string(textos_notas::kEntrada);
  }
  if (s == "1") {
    return std::string(textos_notas::kSaida);
  }
  return s;
}

std::string Finalidade(const std::string& s) {
  static constexpr std::array<std::string_view, 4> kTextos = {
      textos_notas::kNormal, textos_notas::kComplementar, textos_notas::kAjuste,
      textos_notas::kDevolucao};
  // The length test keeps "10" or "01" out, and the range test keeps the index within the table:
  // "4" gives '4' - '1' = 3, kDevolucao. Anything else is returned unchanged.
  if (s.size() == 1 && s[0] >= '1' && s[0] <= '4') {
    return std::string(kTextos[static_cast<std::size_t>(s[0] - '1')]);
  }
  return s;
}

}  // namespace

// Checks the shape, not the calendar, and cuts the text without converting it:
// "2024-05-03T10:20:30-03:00" becomes "2024-05-03T10:20:30", the local time as stated. A time
// without seconds, as in "2024-05-03T10:20", leaves just the date.
std::string DataHora(std::string_view s) {
  // True when the n characters from i exist and are digits. The bound is tested inside, so a short
  // text fails here instead of being read past its end.
  const auto digitos = [&](std::size_t i, std::size_t n) {
    for (std::size_t k = i; k < i + n; ++k) {
      if (k >= s.size() || s[k] < '0' || s[k] > '9') {
        return false;
      }
    }
    return true;
  };
  // The size test stands before s[4] and s[7] because && stops at the first failure; moved after
  // them, it would no longer protect those reads.
  const bool bData = digitos(0, 4) && s.size() >= 10 && s[4] == '-' && digitos(5, 2) &&
                     s[7] == '-' && digitos(8, 2);
  if (!bData) {
    return std::string(s);
  }
  if (s.size() >= 19 && s[10] == 'T' && digitos(11, 2) && s[13] == ':' && digitos(14, 2) &&
      s[16] == ':' && digitos(17, 2)) {
    return std::string(s.substr(0, 19));
  }
  return std::string(s.substr(0, 10));
}

// The 43 columns are 16 for identity and parties, 18 totals from produtos to cbs, and 9 for
// protocol, events and file. LinhaNota follows the same three blocks.
const std::array<TColuna, kNumColunasNotas> kColunasNotas = {{
    {"chave", F::Codigo},          {"modelo", F::Codigo},         {"serie", F::Inteiro},
    {"numero", F::Inteiro},        {"emissao", F::DataHora},      {"tipo", F::Texto},
    {"operacao", F::Texto},        {"finalidade", F::Texto},      {"natureza", F::Texto},
    {"emitente", F::Codigo},       {"emitente_nome", F::Texto},   {"emitente_ie", F::Codigo},
    {"emitente_uf", F::Texto},     {"destinatario", F::Codigo},   {"destinatario_nome", F::Texto},
    {"destinatario_uf", F::Texto}, {"produtos", F::Dinheiro},     {"desconto", F::Dinheiro},
    {"frete", F::Dinheiro},        {"seguro", F::Dinheiro},       {"outras", F::Dinheiro},
    {"bc_icms", F::Dinheiro},      {"icms", F::Dinheiro},         {"icms_desonerado", F::Dinheiro},
    {"fcp", F::Dinheiro},          {"bc_icms_st", F::Dinheiro},   {"icms_st", F::Dinheiro},
    {"ipi", F::Dinheiro},          {"pis", F::Dinheiro},          {"cofins", F::Dinheiro},
    {"valor", F::Dinheiro},        {"bc_ibs_cbs", F::Dinheiro},   {"ibs", F::Dinheiro},
    {"cbs", F::Dinheiro},          {"protocolo", F::Codigo},      {"autorizacao", F::DataHora},
    {"situacao", F::Texto},        {"cancelamento", F::DataHora}, {"cartas_correcao", F::Inteiro},
    {"arquivo", F::Texto},         {"organizacao", F::Texto},     {"assinatura", F::Texto},
    {"observacao", F::Texto},
}};

// The first three cells come from the note and the run, the other 18 from the item. Both forms of
// LinhaItem depend on this order.
const std::array<TColuna, kNumColunasItens> kColunasItens = {{
    {"chave", F::Codigo},
    {"organizacao", F::Texto},
    {"numero", F::Inteiro},
    {"item", F::Inteiro},
    {"codigo", F::Codigo},
    {"descricao", F::Texto},
    {"ncm", F::Codigo},
    {"cfop", F::Codigo},
    {"unidade", F::Texto},
    {"quantidade", F::Quantidade},
    {"valor_unitario", F::Quantidade},
    {"valor", F::Dinheiro},
    {"desconto", F::Dinheiro},
    {"cst", F::Codigo},
    {"bc_icms", F::Dinheiro},
    {"aliquota_icms", F::Quantidade},
    {"icms", F::Dinheiro},
    {"icms_st", F::Dinheiro},
    {"ipi", F::Dinheiro},
    {"pis", F::Dinheiro},
    {"cofins", F::Dinheiro},
}};

// Keeps the six middle digits: "98765432100" becomes "***.654.321-**". Text of another length or
// with a non-digit is returned whole, since it cannot be taken for a CPF.
std::string CpfMascarado(std::string_view sCpf) {
  if (sCpf.size() != 11) {
    return std::string(sCpf);
  }
  for (char c : sCpf) {
    if (c < '0' || c > '9') {
      return std::string(sCpf);
    }
  }
  return "***." + std::string(sCpf.substr(3, 3)) + "." + std::string(sCpf.substr(6, 3)) + "-**";
}

// The events may be null, meaning that none count for this note; the cells that depend on them are
// still pushed, so the row keeps its 43 values.
TLinha LinhaNota(const TDadosNota& nota, const TEventosDaNota* eventos, std::string_view sOperacao,
                 std::string_view sArquivo, const TOrganizacaoNota& organizacao) {
  TLinha l;
  l.reserve(kNumColunasNotas);
  l.push_back(nota.sChave);
  l.push_back(nota.sModelo);
  l.push_back(nota.sSerie);
  l.push_back(nota.sNumero);
  l.push_back(DataHora(nota.sEmissao));
  l.push_back(Tipo(nota.sTipo));
  l.emplace_back(sOperacao);
  l.push_back(Finalidade(nota.sFinalidade));
  l.push_back(nota.sNatureza);
  l.push_back(nota.sEmitente);
  l.push_back(nota.sEmitenteNome);
  l.push_back(nota.sEmitenteIe);
  l.push_back(nota.sEmitenteUf);
  // The workbook is passed around: a consumer's CPF serves none of its uses.
  l.push_back(nota.tipoDestinatario == TTipoDestinatario::Cpf ? CpfMascarado(nota.sDestinatario)
                                                              : nota.sDestinatario);
  l.push_back(nota.sDestinatarioNome);
  l.push_back(nota.sDestinatarioUf);
  // The totals go in as one block, so nota.totais must hold 18 values in the order of the columns
  // produtos to cbs. One more or one less would shift the protocol and all that follows.
  for (const std::string& sTotal : nota.totais) {
    l.push_back(sTotal);
  }
  l.push_back(nota.sProtocolo);
  l.push_back(DataHora(nota.sAutorizacao));
  l.push_back(SituacaoDaNota(nota, eventos));
  l.push_back(eventos != nullptr && eventos->bCancelada ? DataHora(eventos->sCancelamento)
                                                        : std::string());
  // Without events this writes "0", not an empty cell: the count is known to be none.
  l.push_back(std::to_string(eventos != nullptr ? eventos->nCartasCorrecao : 0));
  l.emplace_back(sArquivo);
  l.emplace_back(organizacao.sSituacao);
  l.push_back(organizacao.sAssinatura);
  // The separator is added only between two non-empty parts, with what the run says first.
  if (organizacao.sObservacao.empty() || nota.sObservacao.empty()) {
    l.push_back(organizacao.sObservacao + nota.sObservacao);
  } else {
    l.push_back(organizacao.sObservacao + "; " + nota.sObservacao);
  }
  return l;
}

// Moves the item's texts into the row, which saves copies on notes with many items; the key and
// the number are copied, since the note's next items need them too.
TLinha LinhaItem(const TDadosNota& nota, TItemNota&& item, std::string_view sSituacao) {
  TLinha l;
  l.reserve(kNumColunasItens);
  l.push_back(nota.sChave);
  l.emplace_back(sSituacao);
  l.push_back(nota.sNumero);
  // The list holds pointers because the elements of an initializer list are const: strings put in
  // it directly would be copied, not moved. Their order is the column order from item to cofins.
  for (std::string* s : {&item.sItem, &item.sCodigo, &item.sDescricao, &item.sNcm, &item.sCfop,
                         &item.sUnidade, &item.sQuantidade, &item.sValorUnitario, &item.sValor,
                         &item.sDesconto, &item.sCst, &item.sBcIcms, &item.sAliquotaIcms,
                         &item.sIcms, &item.sIcmsSt, &item.sIpi, &item.sPis, &item.sCofins}) {
    l.push_back(std::move(*s));
  }
  return l;
}

// For callers that still need the item afterwards. It must give the same cells in the same order
// as the moving form above, so change both together.
TLinha LinhaItem(const TDadosNota& nota, const TItemNota& item, std::string_view sSituacao) {
  return {nota.sChave,         std::string(sSituacao),
          nota.sNumero,        item.sItem,
          item.sCodigo,        item.sDescricao,
          item.sNcm,           item.sCfop,
          item.sUnidade,       item.sQuantidade,
          item.sValorUnitario, item.sValor,
          item.sDesconto,      item.sCst,
          item.sBcIcms,        item.sAliquotaIcms,
          item.sIcms,          item.sIcmsSt,
          item.sIpi,           item.sPis,
          item.sCofins};
}

}  // namespace ordivax::notas
