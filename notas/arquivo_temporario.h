// A file written beside its final name under a temporary one ("<name>.ordivax-tmp"), through the
// C library's stream (wide names on Windows), and given its name through the disk only when
// complete. Destroyed before that, it removes what it wrote.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "disco/caminho.h"
#include "disco/sistema_arquivos.h"

namespace ordivax::notas {

class TArquivoTemporario {
 public:
  TArquivoTemporario(const TCaminho& sFinal, TSistemaArquivos& sistema);
  ~TArquivoTemporario();
  TArquivoTemporario(const TArquivoTemporario&) = delete;
  TArquivoTemporario& operator=(const TArquivoTemporario&) = delete;

  const TCaminho& Temporario() const { return fsTemporario; }
  const TCaminho& Final() const { return fsFinal; }

  // Opens the temporary to be written by this object (Escrever); the reason when it cannot.
  TStatus Abrir();
  // Appends bytes; a failure is kept and given by Fechar.
  void Escrever(std::string_view s);
  // Closes what Abrir opened; the first failure of the writing or of the closing.
  TStatus Fechar();
  // Gives the complete temporary its final name, replacing what had it.
  TStatus Nomear();

 private:
  TCaminho fsFinal;
  TCaminho fsTemporario;
  TSistemaArquivos& fSistema;
  std::FILE* fArquivo = nullptr;
  int fiErro = 0;  // errno of the first failed write
  bool fbNomeado = false;
};

// The system's text for errno iErro.
std::string TextoErroC(int iErro);

}  // namespace ordivax::notas
