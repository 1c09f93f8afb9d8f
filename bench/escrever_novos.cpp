// Writes QUANTIDADE new files of BYTES bytes into PASTAS folders under DESTINO, one thread, the
// way a run writes its copies on Linux, to time what the file system alone charges for them:
//
//   escrever_novos DESTINO QUANTIDADE PASTAS BYTES MODO ORDEM
//
// MODO: "sem-nome" (an unnamed file in the folder, named by linkat when complete, as the run
// does) or "com-nome" (created under its name at once, O_CREAT|O_EXCL, as cp does).
// ORDEM: "fonte" (each file's folder drawn from its number, as a source folder's files meet the
// month folders), "janela:K" (the same files, sorted by folder within each window of K), or
// "pasta" (each folder's files together, as cp -r writes a tree it mirrors).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

unsigned Numero(std::string_view s) {
  unsigned n = 0;
  const auto [p, erro] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (erro != std::errc() || p != s.data() + s.size() || n == 0) {
    std::fprintf(stderr, "número inválido: %.*s\n", static_cast<int>(s.size()), s.data());
    std::exit(2);
  }
  return n;
}

// The folder of file i: a fixed scatter, the same in every order.
unsigned PastaDe(unsigned i, unsigned nPastas) {
  return static_cast<unsigned>((std::uint64_t{i} * 2654435761u) % nPastas);
}

bool Escrever(const std::string& sPasta, const std::string& sNome, std::string_view sConteudo,
              bool bSemNome) {
  const std::string sAlvo = sPasta + "/" + sNome;
  const int fd = bSemNome ? ::open(sPasta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644)
                          : ::open(sAlvo.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(sAlvo.c_str());
    return false;
  }
  bool bOk =
      ::write(fd, sConteudo.data(), sConteudo.size()) == static_cast<ssize_t>(sConteudo.size());
  if (bOk && bSemNome) {
    bOk = ::linkat(fd, "", AT_FDCWD, sAlvo.c_str(), AT_EMPTY_PATH) == 0;
  }
  if (!bOk) {
    std::perror(sAlvo.c_str());
  }
  ::close(fd);
  return bOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "uso: escrever_novos DESTINO QUANTIDADE PASTAS BYTES sem-nome|com-nome "
                 "fonte|janela:K|pasta\n");
    return 2;
  }
  const std::string sDestino = argv[1];
  const unsigned n = Numero(argv[2]);
  const unsigned nPastas = Numero(argv[3]);
  const std::string sConteudo(Numero(argv[4]), 'x');
  const std::string_view sModo = argv[5];
  const std::string_view sOrdem = argv[6];
  if (sModo != "sem-nome" && sModo != "com-nome") {
    std::fprintf(stderr, "modo desconhecido: %s\n", argv[5]);
    return 2;
  }

  std::vector<unsigned> ordem(n);
  for (unsigned i = 0; i < n; ++i) {
    ordem[i] = i;
  }
  const auto porPasta = [nPastas](unsigned a, unsigned b) {
    return PastaDe(a, nPastas) != PastaDe(b, nPastas) ? PastaDe(a, nPastas) < PastaDe(b, nPastas)
                                                      : a < b;
  };
  if (sOrdem == "pasta") {
    std::sort(ordem.begin(), ordem.end(), porPasta);
  } else if (sOrdem.starts_with("janela:")) {
    const unsigned nJanela = Numero(sOrdem.substr(7));
    for (unsigned i = 0; i < n; i += nJanela) {
      std::sort(ordem.begin() + i, ordem.begin() + std::min(n, i + nJanela), porPasta);
    }
  } else if (sOrdem != "fonte") {
    std::fprintf(stderr, "ordem desconhecida: %s\n", argv[6]);
    return 2;
  }

  std::vector<std::string> pastas(nPastas);
  for (unsigned p = 0; p < nPastas; ++p) {
    char sPasta[16];
    std::snprintf(sPasta, sizeof sPasta, "%04u", p);
    pastas[p] = sDestino + "/" + sPasta;
    std::filesystem::create_directories(pastas[p]);
  }
  for (unsigned i : ordem) {
    char sNome[64];
    std::snprintf(sNome, sizeof sNome, "352601123456780001995500100%09u1000000001-procNFe.xml", i);
    if (!Escrever(pastas[PastaDe(i, nPastas)], sNome, sConteudo, sModo == "sem-nome")) {
      return 1;
    }
  }
  return 0;
}
