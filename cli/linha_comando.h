// The headless command line of Ordivax. Every subcommand reports through its exit code; the
// one place that maps outcomes to codes is ExecutarLinhaComando.
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

#include "validation/relogio.h"

namespace ordivax::cli {

// Runs the command line given as UTF-8 arguments (the program name first) and returns the exit
// code. bTerminal says whether standard error is a terminal (the progress bar is drawn only
// then); relogio gives today's year to the key validator (tests fix it). parar, set by a signal
// handler (Ctrl+C), stops a run as it goes: what was decided is kept and every output written
// for it.
int ExecutarLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                         std::ostream& saida, std::ostream& erro, bool bTerminal = false,
                         const TRelogio& relogio = AnoAtualLocal,
                         const std::atomic<bool>* parar = nullptr);

}  // namespace ordivax::cli
