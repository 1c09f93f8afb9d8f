// What the events of a run say of its notes, kept by the note's key: the cancellation that the
// authority registered (110111, or an NFC-e's 110112 by substitution, with status 135, 136 or
// 155) and its date, and the correction letters (110110), each sequence counted once. Only
// events are kept here, never notes: it stays small whatever the number of notes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notas/dados_nota.h"

namespace ordivax::notas {

struct TEventosDaNota {
  bool bCancelada = false;
  std::string sCancelamento;  // the cancellation's dhEvento, as written
  std::uint32_t nCartasCorrecao = 0;
};

class TEventosNotas {
 public:
  void Acrescentar(const TEventoNota& evento);
  // Null when the run saw no event of interest for that key.
  const TEventosDaNota* Da(std::string_view sChave) const;

 private:
  struct TRegistro {
    TEventosDaNota eventos;
    std::vector<std::string> sequencias;  // of the correction letters counted
  };
  std::unordered_map<std::string, TRegistro> fPorChave;
};

// The situation of a note for the workbook: of the test environment (whatever its protocol says),
// cancelled (by an event, or by a protocol of status 101 or 151, the way before events), without a
// protocol for its key, or as its protocol's status says: authorised, denied, or another
// status.
std::string SituacaoDaNota(const TDadosNota& nota, const TEventosDaNota* eventos);

}  // namespace ordivax::notas
