// The bytes of ZIP records: little-endian fields, the extra fields of an entry, and CRC-32.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ordivax::zip {

inline std::uint16_t Le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint64_t Le64(const char* p) {
  return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

// The data of the first extra field with this id. A field whose declared size runs past the end
// of the extra block ends the search: what follows cannot be trusted.
std::optional<std::string_view> CampoExtra(std::string_view sExtras, std::uint16_t iId);

// The CRC-32 of ZIP (and of zlib), continuing from iCrc.
std::uint32_t Crc32(std::string_view s, std::uint32_t iCrc = 0);

}  // namespace ordivax::zip
