// Times the recognition by content alone, without the disk: every file under PASTA is read into
// memory first, then all of them are recognised REPETICOES times; prints the best round.
//
//   reconhecer_na_memoria PASTA [REPETICOES=5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conteudo/reconhecer_xml.h"

// Each round runs over strings already in memory, so file reading stays outside the timed part.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "uso: reconhecer_na_memoria PASTA [REPETICOES]\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number and max lifts that to 1, so at least one round
  // always runs and melhor is set.
  const int nRepeticoes = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<std::string> documentos;
  std::size_t nBytes = 0;
  std::error_code erro;
  for (const auto& e : std::filesystem::recursive_directory_iterator(argv[1], erro)) {
    if (!e.is_regular_file()) {
      continue;
    }
    std::ifstream arquivo(e.path(), std::ios::binary);
    documentos.emplace_back(std::istreambuf_iterator<char>(arquivo),
                            std::istreambuf_iterator<char>());
    nBytes += documentos.back().size();
  }
  // A folder that cannot be opened yields an iterator already at its end, so erro must be looked
  // at as well as the empty list.
  if (erro || documentos.empty()) {
    std::fprintf(stderr, "nada para ler em %s\n", argv[1]);
    return 1;
  }
  double melhor = 0;
  std::size_t nReconhecidos = 0;
  for (int r = 0; r < nRepeticoes; ++r) {
    const auto inicio = std::chrono::steady_clock::now();
    // Reset in each round; otherwise the printed count would grow with the number of rounds.
    nReconhecidos = 0;
    for (const std::string& s : documentos) {
      nReconhecidos += ordivax::ReconhecerXml(s).sMotivo.empty() ? 1 : 0;
    }
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // The first round seeds the minimum, because min against the initial 0 would stay 0.
    melhor = r == 0 ? segundos : std::min(melhor, segundos);
  }
  // With 200 documents and a best round of 0.05 s this prints 250.00 µs per document; a MB here is
  // 1 << 20 bytes.
  std::printf(
      "%zu documentos (%.0f MB), %zu reconhecidos: melhor rodada %.3f s, %.2f µs por "
      "documento, %.0f MB/s\n",
      documentos.size(), static_cast<double>(nBytes) / (1 << 20), nReconhecidos, melhor,
      melhor / static_cast<double>(documentos.size()) * 1e6,
      static_cast<double>(nBytes) / (1 << 20) / melhor);
  return 0;
}
