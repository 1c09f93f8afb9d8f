// The system's common errors said in Portuguese, the same on both platforms: a file not found,
// permission denied, a full disk... The error numbers of each system (errno on POSIX systems,
// GetLastError's on Windows) are mapped where that system's disk code lives; an error that is none
// of these keeps the system's own text. Nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ordivax {

enum class TErroComum : std::uint8_t {
  NaoEncontrado,
  PermissaoNegada,
  DiscoCheio,
  SomenteLeitura,
  JaExiste,
  NaoEhPasta,
  EhPasta,
  NomeLongoDemais,
  EmUso,
};

std::string_view TextoDoErro(TErroComum erro);

// The common error a number of this platform is; none for any other.
std::optional<TErroComum> ErroComum(std::uint32_t iErro);

}  // namespace ordivax
