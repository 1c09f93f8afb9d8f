// Recognises listed files by their XML content on worker threads, ahead of the run, which takes
// the results in listing order. Each file is read whole (up to the size an NF-e can have) and
// parsed once; a file that cannot be read is a failure with the system's reason. When the run
// needs an entry no worker has taken yet, the caller's thread does it itself, so there is always
// progress; with one task at a time there are no workers at all. Only the reading and parsing
// happen on the workers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "conteudo/reconhecer_xml.h"
#include "organize/fontes_entradas.h"

namespace ordivax {

class TConteudoParalelo {
 public:
  struct TResultado {
    TReconhecimentoXml reconhecimento;
    std::optional<std::string> sFalha;  // the system's reason when the file could not be read
  };

  // The listed entries of entradas, in that order, read through fontes, which outlives this
  // object. nSimultaneas as for the copies (0: by the number of processors; 1: no workers).
  TConteudoParalelo(TFontesEntradas& fontes, std::vector<std::uint32_t> entradas,
                    unsigned nSimultaneas);
  // Stops the workers after the files they are reading.
  ~TConteudoParalelo();
  TConteudoParalelo(const TConteudoParalelo&) = delete;
  TConteudoParalelo& operator=(const TConteudoParalelo&) = delete;

  std::size_t Count() const { return fEntradas.size(); }
  std::uint32_t Entrada(std::size_t k) const { return fEntradas[k]; }
  // The result of the k-th file, waiting for it if a worker is on it. Each k is taken once.
  TResultado Obter(std::size_t k);

 private:
  enum TEstado : std::uint8_t { kLivre, kEmAndamento, kPronto };
  void Trabalhar();
  TResultado Reconhecer(std::size_t k);

  TFontesEntradas& fFontes;
  std::vector<std::uint32_t> fEntradas;
  std::unique_ptr<std::atomic<std::uint8_t>[]> fEstados;
  std::vector<TResultado> fResultados;
  std::atomic<std::size_t> fProximo{0};
  std::atomic<bool> fbParar{false};
  std::vector<std::thread> fTrabalhadores;
};

}  // namespace ordivax
