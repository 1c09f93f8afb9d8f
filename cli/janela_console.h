// The run's six window operations on a terminal: message boxes and status lines go to the
// output; a progress bar with count, rate and time left goes to standard error, only when it is
// a terminal. The cursor has no terminal counterpart.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "organize/janela_organizacao.h"

namespace ordivax::cli {

class TJanelaConsole : public TJanelaOrganizacao {
 public:
  TJanelaConsole(std::ostream& saida, std::ostream& erro, bool bBarra);
  ~TJanelaConsole() override;

  void ShowMessage(const std::string& sTexto) override;
  void DefinirStatus(const std::string& sTexto) override;
  void DefinirMaximo(std::int32_t nMaximo) override;
  void DefinirProgresso(std::int32_t nPosicao) override;
  void DefinirCursor(TCursor cursor) override;
  void ProcessMessages() override {}

 private:
  using TRelogio = std::chrono::steady_clock;
  void DesenharBarra(bool bForcar);
  void ApagarBarra();

  std::ostream& fSaida;
  std::ostream& fErro;
  bool fbBarra;
  bool fbBarraVisivel = false;
  std::int32_t fnMaximo = 0;
  std::int32_t fnPosicao = 0;
  std::string fsUltimaMensagem;
  TRelogio::time_point fInicio = TRelogio::now();
  TRelogio::time_point fUltimoDesenho{};
};

}  // namespace ordivax::cli
