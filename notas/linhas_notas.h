// The columns of the two sheets of the notes workbook ("Notas", one row per note; "Itens", one
// row per det) and the rows made from a note's data. A row holds each column's value as text:
// numbers as the XML wrote them (decimal point, no rounding), dates and times as
// "AAAA-MM-DDThh:mm:ss" (the offset dropped) or "AAAA-MM-DD", empty where the note has nothing.
// How a value is shown is its column's format, left to each writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "notas/dados_nota.h"
#include "notas/eventos_notas.h"

namespace ordivax::notas {

enum class TFormato : std::uint8_t {
  Codigo,      // digits that are no quantity: keys, CNPJs, CPFs, IEs, NCM, CFOP, CST, codes
  Texto,       // names and descriptions
  Inteiro,     // a whole number
  Dinheiro,    // two decimals, thousands separated
  Quantidade,  // up to four decimals (quantities, unit values, rates)
  DataHora,    // a date, with its time when the note gives one
  // A finding's value, of a type of its own: money when it is a number with a decimal point, a
  // date when it is one, text otherwise (a CNPJ, a CFOP, an indicator).
  Valor,
};

struct TColuna {
  std::string_view sNome;
  TFormato formato;
};

inline constexpr std::size_t kNumColunasNotas = 43;
inline constexpr std::size_t kNumColunasItens = 21;
extern const std::array<TColuna, kNumColunasNotas> kColunasNotas;
extern const std::array<TColuna, kNumColunasItens> kColunasItens;

using TLinha = std::vector<std::string>;

// What the run did with a note's file: its situation as the report writes it ("copiado",
// "assinatura inválida"...), the verdict of its signatures when the run checked them ("válida"
// or the reason), and what the observation says first (why it was not filed, how many files
// hold its key).
struct TOrganizacaoNota {
  std::string_view sSituacao;
  std::string sAssinatura;
  std::string sObservacao;
};

// The row of a note: its data, what the run's events say of it, what it is to the company the
// run filed for ("Emitida", "Recebida", or empty), where its file is and what the run did with
// it.
TLinha LinhaNota(const TDadosNota& nota, const TEventosDaNota* eventos, std::string_view sOperacao,
                 std::string_view sArquivo, const TOrganizacaoNota& organizacao = {});
TLinha LinhaItem(const TDadosNota& nota, const TItemNota& item, std::string_view sSituacao = {});
// The same, taking the item's texts (it is left empty): no copies.
TLinha LinhaItem(const TDadosNota& nota, TItemNota&& item, std::string_view sSituacao = {});

// "AAAA-MM-DDThh:mm:ss" and a zone, or "AAAA-MM-DD": the date and time as a document states them,
// the zone dropped. What is not a date stays as written (the writer shows it as text).
std::string DataHora(std::string_view s);

// A CPF as the tax portals show it: "***.456.789-**". What is not eleven digits is returned as it
// is.
std::string CpfMascarado(std::string_view sCpf);

}  // namespace ordivax::notas
