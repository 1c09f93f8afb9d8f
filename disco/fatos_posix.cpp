// What a POSIX system says of a file, as the index of the destination keeps it.
#include "disco/fatos_posix.h"

#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <utility>
#include <vector>

namespace ordivax {

namespace {

std::int64_t Nanossegundos(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether the file system of a file keeps a change time that every write moves. FAT and exFAT
// keep none: Linux shows their creation time there, which an edit leaves as it was. Asked once
// per device on each thread.
bool MudancaConfiavel(const struct stat& st, const char* sCaminho) {
#ifdef __linux__
  constexpr decltype(statfs::f_type) kFat = 0x4d44;
  constexpr decltype(statfs::f_type) kExFat = 0x2011BAB0;
  thread_local std::vector<std::pair<dev_t, bool>> conhecidos;
  for (const auto& [dev, bConfiavel] : conhecidos) {
    if (dev == st.st_dev) {
      return bConfiavel;
    }
  }
  struct statfs fs {};
  if (::statfs(sCaminho, &fs) != 0) {
    return false;  // unknown: not trusted, and asked again next time
  }
  const bool bConfiavel = fs.f_type != kFat && fs.f_type != kExFat;
  if (conhecidos.size() < 64) {
    conhecidos.emplace_back(st.st_dev, bConfiavel);
  }
  return bConfiavel;
#else
  (void)st;
  (void)sCaminho;
  return true;
#endif
}

}  // namespace

TFatosArquivo FatosDe(const struct stat& st, const TCaminho& sCaminho) {
  TFatosArquivo f;
  f.nTamanho = static_cast<std::uint64_t>(st.st_size);
  f.iModificacao = Nanossegundos(st.st_mtim);
  f.bMudancaConhecida = MudancaConfiavel(st, sCaminho.c_str());
  f.iMudanca = f.bMudancaConhecida ? Nanossegundos(st.st_ctim) : 0;
  f.iDispositivo = static_cast<std::uint64_t>(st.st_dev);
  f.iArquivo = static_cast<std::uint64_t>(st.st_ino);
  return f;
}

}  // namespace ordivax
