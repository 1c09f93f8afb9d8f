// A moment in time as a file's last-modification time: seconds since 1970-01-01 UTC and the
// nanoseconds within that second. The times a ZIP member may carry become one of these.
#pragma once

#include <cstdint>
#include <optional>

namespace ordivax {

struct TInstante {
  std::int64_t iSegundos = 0;
  std::uint32_t nNanossegundos = 0;
  bool operator==(const TInstante&) const = default;
};

namespace zip {

// An MS-DOS date and time (two seconds apart, no zone) read as the local time of this machine.
TInstante InstanteDeDataDos(std::uint16_t iData, std::uint16_t iHora);
// The times a member may carry are those of 1970 to 2106 (the 32 bits of Unix time that the
// other fields hold): any file system can give them to a copy.
inline constexpr std::uint64_t kSegundosMaximos = 0xFFFFFFFF;

// A Windows FILETIME (100-nanosecond intervals since 1601-01-01 UTC); none outside those years.
std::optional<TInstante> InstanteDeFileTime(std::uint64_t iFileTime);

}  // namespace zip
}  // namespace ordivax
