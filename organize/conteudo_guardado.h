// The bytes of a file read whole to be recognised, kept for its copy, so that the file is not
// opened a second time: with the file's permission bits and modification time at that reading,
// the copy is those very bytes. What is kept at once is bounded (TLimiteGuardados) whatever the
// files' sizes; a file read beyond the bound is copied from the disk as any other.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "disco/sistema_arquivos.h"

namespace ordivax {

// The bytes kept at once, shared by every thread that keeps or lets go of them.
class TLimiteGuardados {
 public:
  // Takes n bytes of the bound; false, and nothing taken, when they do not fit.
  bool Reservar(std::size_t n);
  void Liberar(std::size_t n) { fnUsados.fetch_sub(n, std::memory_order_relaxed); }

  // A few thousand small documents: the files between their reading and their copy, never more
  // than a few megabytes of memory.
  static constexpr std::size_t kMaximo = std::size_t{8} << 20;

 private:
  std::atomic<std::size_t> fnUsados{0};
};

class TConteudoGuardado {
 public:
  // Takes sConteudo's bytes when the bound has room for them (they are then moved out of
  // sConteudo); null otherwise.
  static std::unique_ptr<TConteudoGuardado> Guardar(std::string& sConteudo,
                                                    const TAtributosArquivo& atributos,
                                                    TLimiteGuardados& limite);
  ~TConteudoGuardado() { fLimite.Liberar(fnReservados); }
  TConteudoGuardado(const TConteudoGuardado&) = delete;
  TConteudoGuardado& operator=(const TConteudoGuardado&) = delete;

  const std::string& Conteudo() const { return fsConteudo; }
  const TAtributosArquivo& Atributos() const { return fAtributos; }

 private:
  TConteudoGuardado(std::string&& sConteudo, const TAtributosArquivo& atributos,
                    TLimiteGuardados& limite, std::size_t nReservados)
      : fsConteudo(std::move(sConteudo)),
        fAtributos(atributos),
        fLimite(limite),
        fnReservados(nReservados) {}

  std::string fsConteudo;
  TAtributosArquivo fAtributos;
  TLimiteGuardados& fLimite;
  std::size_t fnReservados;
};

}  // namespace ordivax
