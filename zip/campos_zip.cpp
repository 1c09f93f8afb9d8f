/*
 * Finds one extra field by walking the id and size headers, and computes CRC-32 through zlib piece
 * by piece.
 */
#include "zip/campos_zip.h"

#include <zlib.h>

#include <algorithm>

namespace ordivax::zip {

std::optional<std::string_view> CampoExtra(std::string_view sExtras, std::uint16_t iId) {
  std::size_t p = 0;
  while (p + 4 <= sExtras.size()) {
    const std::uint16_t id = Le16(sExtras.data() + p);
    const std::size_t n = Le16(sExtras.data() + p + 2);
    // Tested before the id, since substr would silently shorten a matching field that is cut off.
    if (p + 4 + n > sExtras.size()) {
      return std::nullopt;
    }
    if (id == iId) {
      return sExtras.substr(p + 4, n);
    }
    p += 4 + n;
  }
  return std::nullopt;
}

std::uint32_t Crc32(std::string_view s, std::uint32_t iCrc) {
  // zlib takes at most 4 GiB at a time.
  while (!s.empty()) {
    // Pieces of 1 GiB fit uInt; passing iCrc on makes the split invisible.
    const std::size_t n = std::min<std::size_t>(s.size(), 1u << 30);
    iCrc = static_cast<std::uint32_t>(
        crc32(iCrc, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(n)));
    s.remove_prefix(n);
  }
  return iCrc;
}

}  // namespace ordivax::zip
