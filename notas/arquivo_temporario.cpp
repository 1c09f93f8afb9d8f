/*
 * Writes a file under a temporary name and gives it its final one as the last step. A caller goes
 * through Abrir, the calls of Escrever, Fechar and Nomear in that order; fArquivo tells whether
 * the stream is open, and fiErro carries the first failure from the writes to Fechar. Nomear looks
 * at neither, so the caller goes on to it only when Fechar gave ok.
 */
#include "notas/arquivo_temporario.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ordivax::notas {

namespace {

TCaminho ComSufixo(TCaminho s, std::string_view sSufixo) {
  for (char c : sSufixo) {
    s.push_back(static_cast<TCaractereCaminho>(c));
  }
  return s;
}

std::FILE* AbrirParaGravar(const TCaminho& sCaminho) {
#ifdef _WIN32
  return ::_wfopen(CaminhoEstendido(sCaminho).c_str(), L"wb");
#else
  return std::fopen(sCaminho.c_str(), "wb");
#endif
}

}  // namespace

std::string TextoErroC(int iErro) {
  return std::strerror(iErro);
}

TArquivoTemporario::TArquivoTemporario(const TCaminho& sFinal, TSistemaArquivos& sistema)
    : fsFinal(sFinal), fsTemporario(ComSufixo(sFinal, ".ordivax-tmp")), fSistema(sistema) {}

TArquivoTemporario::~TArquivoTemporario() {
  // Closed before the removal below: Windows does not remove a file that the C library still holds
  // open.
  if (fArquivo != nullptr) {
    std::fclose(fArquivo);
  }
  if (!fbNomeado) {
    fSistema.RemoverArquivo(fsTemporario);  // nothing there is fine too
  }
}

TStatus TArquivoTemporario::Abrir() {
  errno = 0;
  fArquivo = AbrirParaGravar(fsTemporario);
  if (fArquivo == nullptr) {
    return TStatus::Erro(TextoErroC(errno != 0 ? errno : EIO));
  }
  static constexpr std::size_t kBuffer = std::size_t{1} << 16;
  std::setvbuf(fArquivo, nullptr, _IOFBF, kBuffer);
  return TStatus::Ok();
}

void TArquivoTemporario::Escrever(std::string_view s) {
  // After a failed write the later pieces are dropped, so fiErro keeps the first cause.
  if (fArquivo == nullptr || fiErro != 0 || s.empty()) {
    return;
  }
  if (std::fwrite(s.data(), 1, s.size(), fArquivo) != s.size()) {
    fiErro = errno != 0 ? errno : EIO;
  }
}

TStatus TArquivoTemporario::Fechar() {
  if (fArquivo == nullptr) {
    return fiErro != 0 ? TStatus::Erro(TextoErroC(fiErro)) : TStatus::Ok();
  }
  errno = 0;
  // On the disk before it takes the name of a workbook that may already be there.
#ifdef _WIN32
  const bool bFlush = std::fflush(fArquivo) == 0 && ::_commit(::_fileno(fArquivo)) == 0;
#else
  const bool bFlush = std::fflush(fArquivo) == 0 && ::fsync(::fileno(fArquivo)) == 0;
#endif
  if (!bFlush && fiErro == 0) {
    fiErro = errno != 0 ? errno : EIO;
  }
  // Closed even when the flush failed, or the stream would leak; an error already kept is not
  // replaced by this one.
  const bool bFechou = std::fclose(fArquivo) == 0;
  fArquivo = nullptr;
  if (!bFechou && fiErro == 0) {
    fiErro = errno != 0 ? errno : EIO;
  }
  return fiErro != 0 ? TStatus::Erro(TextoErroC(fiErro)) : TStatus::Ok();
}

TStatus TArquivoTemporario::Nomear() {
  TStatus status = fSistema.Renomear(fsTemporario, fsFinal);
  fbNomeado = status.bOk;
  return status;
}

}  // namespace ordivax::notas
