// The check of the numbering (conferência): per issuer, model and series, which numbers the
// folder shows issued, cancelled and declared unused (inutilizadas), which are missing between
// the lowest and the highest, and which appear under more than one key. It is made from what the
// run recognised with valid keys, whatever became of the copies, so a preview gives the same.
//
// Numbers are gathered as the run decides its entries and laid out at the end as ranges: one
// line per maximal range of consecutive numbers in the same situation, and one per repeated
// number. Nothing here touches the disk; the CSV is written like the report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conteudo/reconhecer_xml.h"
#include "organize/registro_organizacao.h"

namespace ordivax {

enum class TSituacaoNumero : std::uint8_t {
  Emitidas,      // notes present, not cancelled (a denied note uses its number too)
  Canceladas,    // a cancellation event (110111, 110112) for it, with or without the note
  Inutilizadas,  // covered by an accepted inutilização
  Faltando,      // none of these, between the lowest and the highest number of the series
  Repetido,      // one number under two or more different keys
};

// "emitidas", "canceladas", "inutilizadas", "faltando", "repetido".
std::string_view TextoSituacaoNumero(TSituacaoNumero situacao);

struct TLinhaConferencia {
  std::string sEmitente;  // 14 characters, as in the keys
  std::string sModelo;    // "55" or "65"
  std::string sSerie;     // three digits
  std::uint32_t iDe = 0;
  std::uint32_t iAte = 0;
  std::uint64_t nQuantidade = 0;  // numbers; keys for a repeated number
  TSituacaoNumero situacao = TSituacaoNumero::Emitidas;
  std::string sMes;     // "20AAMM"
  std::string sChaves;  // the keys of a repeated number, separated by spaces
  bool operator==(const TLinhaConferencia&) const = default;
};

// What the summary line counts.
struct TTotaisConferencia {
  std::size_t nSeries = 0;
  std::uint64_t nFaltando = 0;  // numbers
  std::uint64_t nCanceladas = 0;
  std::uint64_t nRepetidos = 0;
};

// A finished check, as the run hands it over.
struct TConferenciaFeita {
  std::vector<TLinhaConferencia> linhas;
  TTotaisConferencia totais;
};

class TConferencia {
 public:
  // The check of one issuer (the run's), or of every issuer when sEmitente is empty. The keys are
  // read back from the record, which outlives this object.
  TConferencia(const TRegistroOrganizacao& registro, std::u16string sEmitente);

  // Entry i, a note (bCancela false) or an event that cancels it, whose valid key is sChave.
  void AcrescentarChave(std::uint32_t i, std::u16string_view sChave, bool bCancela);
  void AcrescentarInutilizacao(const TInutilizacaoXml& inutilizacao);

  // The lines, sorted by issuer, model, series and first number (a repeated number after the
  // range it belongs to).
  std::vector<TLinhaConferencia> Linhas() const;
  TTotaisConferencia Totais() const;
  TConferenciaFeita Concluir() const;

 private:
  struct TNumero {
    std::uint32_t iNumero;
    std::uint32_t iEntrada;
    bool bCancela;
  };
  struct TFaixa {
    std::uint32_t iDe;
    std::uint32_t iAte;
    std::string sMes;
  };
  struct TSerie {
    std::string sEmitente, sModelo, sSerie;
    std::vector<TNumero> numeros;
    std::vector<TFaixa> inutilizadas;
  };
  // The series whose issuer, model and series fsChaveSerie holds, one after the other.
  TSerie& Serie();
  void LinhasDaSerie(const TSerie& serie, std::vector<TLinhaConferencia>& linhas) const;

  const TRegistroOrganizacao& fRegistro;
  std::u16string fsEmitente;
  std::vector<TSerie> fSeries;
  std::unordered_map<std::string, std::size_t> fIndice;  // issuer, model and series -> fSeries
  std::string fsChaveSerie;                              // reused, to look a series up
};

// The check as a CSV for a Brazilian Excel, like the report: UTF-8 with BOM, ';', CRLF, RFC 4180,
// the issuer, series and numbers kept as text.
std::string TextoConferencia(const std::vector<TLinhaConferencia>& linhas);

// "Conferência: 3 séries, 2 faltando, 1 cancelada, 0 repetidos".
std::string LinhaConferencia(const TTotaisConferencia& totais);

}  // namespace ordivax
