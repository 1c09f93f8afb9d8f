// The EFD reader alone on a large file: a supermarket's month, few C100 lines with hundreds of
// C170 items each, written once at the size asked (in MB) when the file is not there; then read
// through the real disk as the check reads it (organize/efd_arquivos.h), warm cache (read once
// before timing). Prints the speed and what was kept.
//
//   ler_efd ARQUIVO [MB]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "organize/efd_arquivos.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "uso: ler_efd ARQUIVO [MB]\n";
    return 64;
  }
  const fs::path arquivo = argv[1];
  const std::uint64_t nBytes = (argc > 2 ? std::stoull(argv[2]) : 1024) << 20;
  if (!fs::exists(arquivo) || fs::file_size(arquivo) < nBytes) {
    std::FILE* f = std::fopen(arquivo.c_str(), "wb");
    if (f == nullptr) {
      std::cerr << "não foi possível criar " << arquivo << "\n";
      return 1;
    }
    std::string s = "|0000|019|0|01072026|31072026|SUPERMERCADO|11222333000181||SP||||||A|1|\r\n";
    const std::string sC100 =
        "|C100|1|0||65|00|001|1|35260711222333000181650010000000011123456782|10072026|10072026|"
        "1000,00" +
        std::string(17, '|') + "|\r\n";
    const std::string sC170 =
        "|C170|1|7891000100103|ARROZ TIPO 1 5KG|2,00000|UN|25,90|0|0|000|"
        "5102||25,90|18,00|4,66|||||||||||||||||||||||||\r\n";
    std::uint64_t nLinhas = 1;
    std::uint64_t nEscritos = 0;
    while (nEscritos < nBytes) {
      s += sC100;
      ++nLinhas;
      for (int i = 0; i < 300; ++i) {
        s += sC170;
        ++nLinhas;
      }
      s += "|C190|000|5102|18,00|7770,00|7770,00|1398,60|0|0|0|0||\r\n";
      ++nLinhas;
      nEscritos += s.size();
      std::fwrite(s.data(), 1, s.size(), f);
      s.clear();
    }
    s = "|9999|" + std::to_string(nLinhas + 1) + "|\r\n";
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
  }
  ordivax::TSistemaArquivos& sistema = ordivax::SistemaArquivosPadrao();
  ordivax::LerArquivoEfd(sistema, arquivo.native());  // the cache warmed
  const auto t0 = std::chrono::steady_clock::now();
  const ordivax::TEfdDaConferencia lida = ordivax::LerArquivoEfd(sistema, arquivo.native());
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double mb = static_cast<double>(fs::file_size(arquivo)) / (1 << 20);
  std::printf("%.0f MB em %.3f s: %.0f MB/s; %zu documentos, %llu linhas, completo: %s\n", mb, s,
              mb / s, lida.lida.documentos.size(),
              static_cast<unsigned long long>(lida.lida.nLinhas),
              lida.lida.bCompleto ? "sim" : "não");
  return lida.lida.bCompleto ? 0 : 1;
}
