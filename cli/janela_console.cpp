/*
 * Shows a run's messages and progress on a terminal. Messages and the bar go to different streams
 * that may share one screen, so each message first erases the bar, and the next progress call
 * draws it again. Setting the maximum restarts the clock behind the rate and the time left.
 */
#include "cli/janela_console.h"

#include <cstdio>
#include <ostream>

namespace ordivax::cli {

namespace {

std::string Duracao(double dSegundos) {
  // Rounds to the nearest second: 3661.6 becomes 3662 and prints 01:01:02.
  const auto n = static_cast<long long>(dSegundos + 0.5);
  char s[32];
  std::snprintf(s, sizeof s, "%02lld:%02lld:%02lld", n / 3600, n / 60 % 60, n % 60);
  return s;
}

}  // namespace

TJanelaConsole::TJanelaConsole(std::ostream& saida, std::ostream& erro, bool bBarra)
    : fSaida(saida), fErro(erro), fbBarra(bBarra) {}

TJanelaConsole::~TJanelaConsole() {
  ApagarBarra();
}

void TJanelaConsole::ShowMessage(const std::string& sTexto) {
  ApagarBarra();
  fSaida << sTexto << '\n' << std::flush;
  fsUltimaMensagem = sTexto;
}

void TJanelaConsole::DefinirStatus(const std::string& sTexto) {
  ApagarBarra();
  // A failed input test shows its text in the box and then in the status line; once is enough
  // on a terminal.
  if (sTexto != fsUltimaMensagem) {
    fSaida << sTexto << '\n' << std::flush;
  }
  // Cleared even when the text was skipped, so only the status right after a message box is
  // suppressed.
  fsUltimaMensagem.clear();
}

void TJanelaConsole::DefinirMaximo(std::int32_t nMaximo) {
  fnMaximo = nMaximo;
  fInicio = TRelogio::now();
}

void TJanelaConsole::DefinirProgresso(std::int32_t nPosicao) {
  fnPosicao = nPosicao;
  if (fbBarra) {
    // The last position is forced past the 100 ms limit, so the bar ends at 100%.
    DesenharBarra(nPosicao == fnMaximo);
  }
}

void TJanelaConsole::DefinirCursor(TCursor cursor) {
  if (cursor == TCursor::crDefault) {
    ApagarBarra();
  }
}

void TJanelaConsole::DesenharBarra(bool bForcar) {
  const auto agora = TRelogio::now();
  if (!bForcar && agora - fUltimoDesenho < std::chrono::milliseconds(100)) {
    return;
  }
  fUltimoDesenho = agora;
  const double dDecorrido = std::chrono::duration<double>(agora - fInicio).count();
  // At 50 of 200 after 10 s: fraction 0.25, 5 files/s, 30 s left, 7 '#' and 23 '.'. The position
  // must stay within 0 and the maximum, or the repeat counts below go negative.
  const double dFracao = fnMaximo > 0 ? static_cast<double>(fnPosicao) / fnMaximo : 0.0;
  const double dTaxa = dDecorrido > 0 ? fnPosicao / dDecorrido : 0.0;
  const double dRestante = dTaxa > 0 ? (fnMaximo - fnPosicao) / dTaxa : 0.0;
  constexpr int kLargura = 30;
  const int nCheios = static_cast<int>(dFracao * kLargura);
  std::string sBarra(static_cast<std::size_t>(nCheios), '#');
  sBarra.append(static_cast<std::size_t>(kLargura - nCheios), '.');
  char sLinha[160];
  std::snprintf(sLinha, sizeof sLinha, "\r[%s] %3d%% %d/%d  %.0f arq/s  restam %s ", sBarra.c_str(),
                static_cast<int>(dFracao * 100), fnPosicao, fnMaximo, dTaxa,
                Duracao(dRestante).c_str());
  fErro << sLinha << std::flush;
  fbBarraVisivel = true;
}

void TJanelaConsole::ApagarBarra() {
  if (fbBarraVisivel) {
    // Returns to column 0 and clears to the end of the line.
    fErro << "\r\033[K" << std::flush;
    fbBarraVisivel = false;
  }
}

}  // namespace ordivax::cli
