// Archives made in memory for tests: a few members, stored or deflated, with the fields a test
// wants to vary. Real tools make the archives of the verdict table (tests/zip/gerar.sh); these
// are for the run's tests and for damage no tool would write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ordivax::teste {

struct TMembroDeTeste {
  std::string sNome;
  std::string sConteudo;
  bool bDeflate = true;
  std::uint16_t iFlags = 0;
  std::uint8_t iSistema = 3;     // the host of "version made by" (3: Unix)
  std::uint32_t iAtributos = 0;  // external attributes
  std::uint16_t iData = 0x5CEF;  // 2026-07-15
  std::uint16_t iHora = 0x4800;  // 09:00:00, local
  std::string sExtrasCentral;    // extra fields of the central entry
  std::string sExtrasLocal;      // of the local header
  // ZIP64 in the central entry: the fields of these bits are saturated and their values go to a
  // ZIP64 extra field, in the format's order (1: size, 2: compressed size, 4: offset).
  std::uint8_t iSaturados = 0;
};

// A whole archive: local headers and data, then the central directory and its end record.
std::string ZipDeTeste(const std::vector<TMembroDeTeste>& membros);

// An extra field: its id, its size and its bytes.
std::string CampoExtra(std::uint16_t iId, const std::string& sDados);

std::string Le16(std::uint16_t v);
std::string Le32(std::uint32_t v);
std::string Le64(std::uint64_t v);

}  // namespace ordivax::teste
