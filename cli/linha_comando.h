// The headless command line of Ordivax. Every subcommand reports through its exit code; the
// one place that maps outcomes to codes is ExecutarLinhaComando.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ordivax::cli {

// Runs the command line given as UTF-8 arguments (the program name first) and returns the exit
// code. bTerminal says whether standard error is a terminal (the progress bar is drawn only
// then).
int ExecutarLinhaComando(const std::vector<std::string>& args, std::istream& entrada,
                         std::ostream& saida, std::ostream& erro, bool bTerminal = false);

}  // namespace ordivax::cli
