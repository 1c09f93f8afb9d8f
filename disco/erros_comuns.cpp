/*
 * An error number becomes a message in two steps: ErroComum maps the platform's number to a shared
 * kind, and TextoDoErro gives that kind its text. Several numbers may share a kind, so the number
 * cannot be had back from it. A number without a kind gives an empty optional, which lets the
 * caller fall back on the system's message.
 */
#include "disco/erros_comuns.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

#include "disco/textos.h"

namespace ordivax {

std::string_view TextoDoErro(TErroComum erro) {
  switch (erro) {
    case TErroComum::NaoEncontrado:
      return textos_disco::kNaoEncontrado;
    case TErroComum::PermissaoNegada:
      return textos_disco::kPermissaoNegada;
    case TErroComum::DiscoCheio:
      return textos_disco::kDiscoCheio;
    case TErroComum::SomenteLeitura:
      return textos_disco::kSomenteLeitura;
    case TErroComum::JaExiste:
      return textos_disco::kJaExiste;
    case TErroComum::NaoEhPasta:
      return textos_disco::kNaoEhPasta;
    case TErroComum::EhPasta:
      return textos_disco::kEhPasta;
    case TErroComum::NomeLongoDemais:
      return textos_disco::kNomeLongoDemais;
    // Leaves the switch for the return below, which thus also ends the function for a value
    // outside the enum. There is no default, so a compiler can warn of a new kind without a case.
    case TErroComum::EmUso:
      break;
  }
  return textos_disco::kEmUso;
}

std::optional<TErroComum> ErroComum(std::uint32_t iErro) {
  // Only one platform's cases are compiled, because the same number differs in meaning: 5 is
  // access denied on Windows but an input/output error on Linux, which has no kind here.
  switch (iErro) {
#ifdef _WIN32
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return TErroComum::NaoEncontrado;
    case ERROR_ACCESS_DENIED:
      return TErroComum::PermissaoNegada;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return TErroComum::DiscoCheio;
    case ERROR_WRITE_PROTECT:
      return TErroComum::SomenteLeitura;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return TErroComum::JaExiste;
    // No Windows number gives EhPasta; only EISDIR does, on POSIX systems.
    case ERROR_DIRECTORY:
      return TErroComum::NaoEhPasta;
    case ERROR_FILENAME_EXCED_RANGE:
      return TErroComum::NomeLongoDemais;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return TErroComum::EmUso;
#else
    case ENOENT:
      return TErroComum::NaoEncontrado;
    case EACCES:
    case EPERM:
      return TErroComum::PermissaoNegada;
    case ENOSPC:
    case EDQUOT:
      return TErroComum::DiscoCheio;
    case EROFS:
      return TErroComum::SomenteLeitura;
    case EEXIST:
      return TErroComum::JaExiste;
    case ENOTDIR:
      return TErroComum::NaoEhPasta;
    case EISDIR:
      return TErroComum::EhPasta;
    case ENAMETOOLONG:
      return TErroComum::NomeLongoDemais;
    case EBUSY:
    case ETXTBSY:
      return TErroComum::EmUso;
#endif
    default:
      break;
  }
  // Zero, which is no error, also ends here.
  return std::nullopt;
}

}  // namespace ordivax
