/*
 * Gathers a run's events under each note's key and combines them with a note's own protocol to say
 * its situation. Acrescentar filters and records, Da looks a key up, and SituacaoDaNota takes what
 * Da gave, null included. The events of a note must all be added before its situation is asked, or
 * a later cancellation is missed.
 */
#include "notas/eventos_notas.h"

#include <algorithm>
#include <initializer_list>

#include "notas/textos.h"
#include "validation/documento_fiscal.h"
#include "validation/util_texto.h"

namespace ordivax::notas {

namespace {

bool Um(std::string_view s, std::initializer_list<std::string_view> valores) {
  return std::find(valores.begin(), valores.end(), s) != valores.end();
}

// The length is tested first because substr throws on a key shorter than 6. In a key of 44, the 14
// characters from position 6 are the issuer's CNPJ.
bool DoEmitente(const TEventoNota& evento) {
  return evento.sChave.size() == 44 &&
         AutorEhOEmitente(std::string_view(evento.sChave).substr(6, 14), evento.sAutorCnpj,
                          evento.sAutorCpf);
}

}  // namespace

void TEventosNotas::Acrescentar(const TEventoNota& evento) {
  const bool bCancelamento = Um(evento.sTipo, {"110111", "110112"}) &&
                             Um(evento.sStatus, {"135", "136", "155"}) && DoEmitente(evento);
  const bool bCarta = evento.sTipo == "110110";
  if (evento.sChave.empty() || (!bCancelamento && !bCarta)) {
    return;
  }
  // Reached only by events that count, so a key has an entry only when there is something to tell
  // of it.
  TRegistro& r = fPorChave[evento.sChave];
  // The first cancellation accepted gives the date; further ones change nothing.
  if (bCancelamento && !r.eventos.bCancelada) {
    r.eventos.bCancelada = true;
    r.eventos.sCancelamento = evento.sData;
  } else if (bCarta && std::find(r.sequencias.begin(), r.sequencias.end(), evento.sSequencia) ==
                           r.sequencias.end()) {
    // The same letter in two files (a copy, a backup) is one letter.
    r.sequencias.push_back(evento.sSequencia);
    ++r.eventos.nCartasCorrecao;
  }
}

// The pointer stays valid while this object lives: entries are not erased, and an unordered_map
// does not move them when it grows.
const TEventosDaNota* TEventosNotas::Da(std::string_view sChave) const {
  const auto it = fPorChave.find(std::string(sChave));
  return it == fPorChave.end() ? nullptr : &it->second.eventos;
}

std::string SituacaoDaNota(const TDadosNota& nota, const TEventosDaNota* eventos) {
  if (nota.sAmbiente == "2") {
    return std::string(textos_notas::kHomologacao);
  }
  const bool bProtocoloDaNota =
      nota.bProtocolo && !nota.sChave.empty() && nota.sChaveProtocolo == nota.sChave;
  // Tested before the missing protocol, so an event cancels even a note that came without one.
  if ((eventos != nullptr && eventos->bCancelada) ||
      (bProtocoloDaNota && Um(nota.sStatusProtocolo, {"101", "151"}))) {
    return std::string(textos_notas::kCancelada);
  }
  if (!bProtocoloDaNota) {
    return std::string(textos_notas::kSemProtocolo);
  }
  if (Um(nota.sStatusProtocolo, {"100", "150"})) {
    return std::string(textos_notas::kAutorizada);
  }
  if (Um(nota.sStatusProtocolo, {"110", "301", "302", "303"})) {
    return std::string(textos_notas::kDenegada);
  }
  return Formatar(textos_notas::kRejeitada, {nota.sStatusProtocolo});
}

}  // namespace ordivax::notas
