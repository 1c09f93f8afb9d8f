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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conteudo/reconhecer_xml.h"
#include "disco/caminho.h"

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

// One line of the check: a range of one series in one situation, or a repeated number. Kept
// small (a folder of random numbers gives a line per note): the series and the keys are in the
// finished check's tables.
struct TLinhaConferencia {
  std::uint32_t iSerie = 0;  // TConferenciaFeita::series
  std::uint32_t iDe = 0;
  std::uint32_t iAte = 0;
  std::uint32_t iMes = 0;         // 20AAMM as a number: 202607
  std::uint64_t nQuantidade = 0;  // numbers; keys for a repeated number
  std::uint32_t iChaves = 0;  // a repeated number's keys: TConferenciaFeita::chaves[iChaves - 1]
  TSituacaoNumero situacao = TSituacaoNumero::Emitidas;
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
  // Issuer (14 characters), model (2) and series (3) of each series, one after the other.
  std::vector<std::string> series;
  std::vector<std::string> chaves;  // the keys of each repeated number, separated by spaces
  TTotaisConferencia totais;

  std::string_view Emitente(const TLinhaConferencia& l) const {
    return std::string_view(series[l.iSerie]).substr(0, 14);
  }
  std::string_view Modelo(const TLinhaConferencia& l) const {
    return std::string_view(series[l.iSerie]).substr(14, 2);
  }
  std::string_view Serie(const TLinhaConferencia& l) const {
    return std::string_view(series[l.iSerie]).substr(16, 3);
  }
  std::string_view Chaves(const TLinhaConferencia& l) const {
    return l.iChaves == 0 ? std::string_view() : std::string_view(chaves[l.iChaves - 1]);
  }
};

// The key of an entry given to the check, read back where the caller keeps it; the text it
// points into outlives the check.
using TChaveDaEntrada = std::function<TTrechoCaminho(std::uint32_t iEntrada)>;

class TConferencia {
 public:
  // The check of one issuer (the run's), or of every issuer when sEmitente is empty. Keys are
  // kept as entry numbers and read back through fnChave only for repeated numbers.
  TConferencia(TChaveDaEntrada fnChave, std::u16string sEmitente);

  // Entry i, a note (bCancela false) or an event that cancels it, whose valid key is sChave.
  void AcrescentarChave(std::uint32_t i, std::u16string_view sChave, bool bCancela);
  void AcrescentarInutilizacao(const TInutilizacaoXml& inutilizacao);

  // The lines, sorted by issuer, model, series and first number (a repeated number after the
  // range it belongs to), with the totals.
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
    std::uint32_t iMes;
  };
  struct TSerie {
    std::string sChave;  // issuer, model and series
    std::vector<TNumero> numeros;
    std::vector<TFaixa> inutilizadas;
  };
  TSerie& Serie();
  void LinhasDaSerie(const TSerie& serie, std::uint32_t iSerie, TConferenciaFeita& feita) const;

  TChaveDaEntrada fChave;
  std::u16string fsEmitente;
  std::vector<TSerie> fSeries;
  std::unordered_map<std::string, std::size_t> fIndice;  // fsChaveSerie -> fSeries
  std::string fsChaveSerie;                              // reused, to look a series up
};

// The check as a CSV for a Brazilian Excel, like the report: UTF-8 with BOM, ';', CRLF, RFC 4180,
// the issuer, series and numbers kept as text. An empty check is its header alone.
std::string TextoConferencia(const TConferenciaFeita& conferencia);

// "Conferência: 3 séries, 2 faltando, 1 cancelada, 0 repetidos".
std::string LinhaConferencia(const TTotaisConferencia& totais);

}  // namespace ordivax
