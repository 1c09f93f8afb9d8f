#include "disco/gravar_novo_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "disco/descritor_posix.h"

namespace ordivax {

namespace {

std::atomic<std::uint64_t> gnTemporarios{0};

const std::string& IdProcesso() {
  static const std::string sId = std::to_string(::getpid());
  return sId;
}

TCaminho NomeTemporario(const TCaminho& sDestino) {
  return sDestino + ".ordivax-" + IdProcesso() + "-" + std::to_string(gnTemporarios++) + ".tmp";
}

// Writes a new file to a named temporary beside the target and renames it over the target.
TStatus GravarComNomeTemporario(const TCaminho& sDestino, mode_t iModo, const timespec& modificacao,
                                const TEscrever& escrever) {
  TCaminho sTemporario;
  TDescritor dst;
  if (TStatus status = CriarTemporario(sDestino, iModo, dst, sTemporario); !status.bOk) {
    return status;
  }
  const timespec tempos[2] = {{0, UTIME_OMIT}, modificacao};
  TStatus status = escrever(dst.get());
  if (status.bOk && (::futimens(dst.get(), tempos) != 0 || dst.Fechar() != 0 ||
                     ::rename(sTemporario.c_str(), sDestino.c_str()) != 0)) {
    status = TStatus::Erro(TextoErro(errno));
  }
  if (!status.bOk) {
    ::unlink(sTemporario.c_str());
  }
  return status;
}

#ifdef O_TMPFILE
// Whether an unnamed file can be given a name through /proc, which a chroot or a container may
// lack; without it every new file goes through a named temporary.
bool ProcDisponivel() {
  static const bool bDisponivel = ::access("/proc/self/fd", F_OK) == 0;
  return bDisponivel;
}

// Whether linkat may take the descriptor itself (AT_EMPTY_PATH): Linux allows it to whoever
// opened the unnamed file since 6.10, before only to a holder of CAP_DAC_READ_SEARCH. Cleared
// when /proc links a file the descriptor could not, after which every link goes through /proc.
std::atomic<bool> gbLigarPeloDescritor{true};

// Gives the unnamed file fd the name sNome: through the descriptor itself where the kernel allows
// it, which spares the walk of sProc, else through sProc, its /proc/self/fd path.
int LigarDescritor(int fd, const char* sProc, const char* sNome) {
  if (gbLigarPeloDescritor.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, sNome, AT_EMPTY_PATH) == 0) {
      return 0;
    }
    // An older kernel refuses with ENOENT, as a target's folder gone would: /proc tells which.
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) {
      return -1;  // EEXIST and the like: the target's answer, whatever the way
    }
    const int r = ::linkat(AT_FDCWD, sProc, AT_FDCWD, sNome, AT_SYMLINK_FOLLOW);
    if (r == 0) {
      gbLigarPeloDescritor.store(false, std::memory_order_relaxed);
    }
    return r;
  }
  return ::linkat(AT_FDCWD, sProc, AT_FDCWD, sNome, AT_SYMLINK_FOLLOW);
}

// Writes a new file as an unnamed file in the target's folder and gives it the target's name only
// when complete: a new name is linked at once, an existing one is replaced by a rename. Nothing
// when the file system cannot make unnamed files; the caller then uses a named one.
std::optional<TStatus> GravarSemNome(const TCaminho& sDestino, mode_t iModo,
                                     const timespec& modificacao, const TEscrever& escrever,
                                     std::optional<struct stat>* depois) {
  if (!ProcDisponivel()) {
    return std::nullopt;
  }
  const auto iBarra = sDestino.find_last_of('/');
  const TCaminho sPasta = iBarra == TCaminho::npos ? TCaminho(".") : sDestino.substr(0, iBarra + 1);
  TDescritor dst(::open(sPasta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, iModo));
  if (dst.get() < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      return std::nullopt;
    }
    return TStatus::Erro(TextoErro(errno));
  }
  const timespec tempos[2] = {{0, UTIME_OMIT}, modificacao};
  if (TStatus status = escrever(dst.get()); !status.bOk) {
    return status;  // the unnamed file goes with its descriptor
  }
  if (::futimens(dst.get(), tempos) != 0) {
    return TStatus::Erro(TextoErro(errno));
  }
  char sProc[64];
  std::snprintf(sProc, sizeof sProc, "/proc/self/fd/%d", dst.get());
  const auto Ligar = [&](const char* sNome) { return LigarDescritor(dst.get(), sProc, sNome); };
  // Named, the file's change time is the naming's: looked at through its descriptor after it.
  const auto nomeado = [&] {
    struct stat st {};
    if (depois != nullptr && ::fstat(dst.get(), &st) == 0) {
      *depois = st;
    }
    return TStatus::Ok();
  };
  if (Ligar(sDestino.c_str()) == 0) {
    return nomeado();
  }
  if (errno != EEXIST) {
    return TStatus::Erro(TextoErro(errno));
  }
  for (int iTentativa = 0;; ++iTentativa) {
    const TCaminho sTemporario = NomeTemporario(sDestino);
    if (Ligar(sTemporario.c_str()) == 0) {
      if (::rename(sTemporario.c_str(), sDestino.c_str()) != 0) {
        const int iErro = errno;
        ::unlink(sTemporario.c_str());
        return TStatus::Erro(TextoErro(iErro));
      }
      return nomeado();
    }
    if (errno != EEXIST || iTentativa > 100) {
      return TStatus::Erro(TextoErro(errno));
    }
  }
}
#endif

}  // namespace

TStatus CriarTemporario(const TCaminho& sDestino, mode_t iModo, TDescritor& fd,
                        TCaminho& sTemporario) {
  for (int iTentativa = 0; fd.get() < 0; ++iTentativa) {
    sTemporario = NomeTemporario(sDestino);
    fd.Assumir(::open(sTemporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, iModo));
    if (fd.get() < 0 && (errno != EEXIST || iTentativa > 100)) {
      return TStatus::Erro(TextoErro(errno));
    }
  }
  return TStatus::Ok();
}

TStatus GravarNovo(const TCaminho& sDestino, mode_t iModo, const timespec& modificacao,
                   const TEscrever& escrever, std::optional<struct stat>* depois) {
  if (depois != nullptr) {
    depois->reset();
  }
#ifdef O_TMPFILE
  if (std::optional<TStatus> status =
          GravarSemNome(sDestino, iModo, modificacao, escrever, depois)) {
    return *status;
  }
#endif
  return GravarComNomeTemporario(sDestino, iModo, modificacao, escrever);
}

}  // namespace ordivax
