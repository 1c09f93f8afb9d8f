// What the POSIX disk code shares: the text for an error number, and a file descriptor
// closed when it goes out of scope.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "disco/erros_comuns.h"

namespace ordivax {

// The common ones in Portuguese, the rest as the system says them.
inline std::string TextoErro(int iErro) {
  if (const std::optional<TErroComum> erro = ErroComum(static_cast<std::uint32_t>(iErro))) {
    return std::string(TextoDoErro(*erro));
  }
  return std::system_category().message(iErro);
}

class TDescritor {
 public:
  explicit TDescritor(int fd = -1) : fd_(fd) {}
  TDescritor(const TDescritor&) = delete;
  TDescritor& operator=(const TDescritor&) = delete;
  ~TDescritor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }
  void Assumir(int fd) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }
  // Hands the descriptor over: it is no longer closed here.
  int Soltar() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports the error of the close (a delayed write error shows here).
  int Fechar() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

}  // namespace ordivax
