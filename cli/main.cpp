// Entry of ordivax-cli: collects the arguments as UTF-8 and hands them to the command line.
// Ctrl+C (SIGINT, SIGTERM; the console's Ctrl+C or Ctrl+Break on Windows) asks the run to stop
// as it goes; a second one ends the process at once.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/codigos_saida.h"
#include "cli/linha_comando.h"
#include "cli/textos.h"
#include "validation/util_texto.h"

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#include <shellapi.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> gParar{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
BOOL WINAPI AoControle(DWORD iEvento) {
  if (iEvento != CTRL_C_EVENT && iEvento != CTRL_BREAK_EVENT && iEvento != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (gParar.exchange(true)) {
    ExitProcess(static_cast<UINT>(ordivax::cli::Numero(ordivax::cli::TCodigoSaida::Interrompido)));
  }
  return TRUE;
}

void PararAoInterromper() {
  SetConsoleCtrlHandler(AoControle, TRUE);
}
#else
extern "C" void AoSinal(int) {
  if (gParar.exchange(true)) {
    _exit(ordivax::cli::Numero(ordivax::cli::TCodigoSaida::Interrompido));
  }
}

void PararAoInterromper() {
  struct sigaction acao {};
  acao.sa_handler = AoSinal;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART;  // reads and writes under way go on
  sigaction(SIGINT, &acao, nullptr);
  sigaction(SIGTERM, &acao, nullptr);
}
#endif

std::vector<std::string> ArgumentosUtf8([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  // The narrow argv of Windows is in the ANSI code page; take the wide one and convert it.
  int nArgs = 0;
  wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &nArgs);
  for (int i = 0; wargv != nullptr && i < nArgs; ++i) {
    const int nBytes = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(nBytes > 0 ? nBytes - 1 : 0), '\0');
    if (nBytes > 1) {
      WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, s.data(), nBytes, nullptr, nullptr);
    }
    args.push_back(std::move(s));
  }
  LocalFree(wargv);
#else
  args.assign(argv, argv + argc);
#endif
  return args;
}

bool ErroEhTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  SetConsoleOutputCP(CP_UTF8);
#endif
  std::ios::sync_with_stdio(false);
  PararAoInterromper();
  try {
    return ordivax::cli::ExecutarLinhaComando(ArgumentosUtf8(argc, argv), std::cin, std::cout,
                                              std::cerr, ErroEhTerminal(), ordivax::AnoAtualLocal,
                                              &gParar);
  } catch (const std::exception& e) {
    std::cerr << ordivax::Formatar(ordivax::cli::textos::kErroInterno, {e.what()}) << '\n';
    return ordivax::cli::Numero(ordivax::cli::TCodigoSaida::ErroInterno);
  }
}
