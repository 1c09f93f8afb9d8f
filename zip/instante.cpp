#include "zip/instante.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ordivax::zip {

TInstante InstanteDeDataDos(std::uint16_t iData, std::uint16_t iHora) {
#ifdef _WIN32
  // The system's own zone and its rules for that year (the C library's mktime would follow a
  // TZ variable in its own older syntax instead).
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(1980 + (iData >> 9));
  local.wMonth = static_cast<WORD>((iData >> 5) & 0x0F);
  local.wDay = static_cast<WORD>(iData & 0x1F);
  local.wHour = static_cast<WORD>(iHora >> 11);
  local.wMinute = static_cast<WORD>((iHora >> 5) & 0x3F);
  local.wSecond = static_cast<WORD>((iHora & 0x1F) * 2);
  SYSTEMTIME utc{};
  FILETIME ft{};
  if (TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) && SystemTimeToFileTime(&utc, &ft)) {
    if (const std::optional<TInstante> t = InstanteDeFileTime(
            (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime)) {
      return *t;
    }
  }
  // A date the system cannot take (month 0, day 31 of February...): as the C library reads it.
#endif
  std::tm tm{};
  tm.tm_year = 80 + (iData >> 9);
  tm.tm_mon = ((iData >> 5) & 0x0F) - 1;
  tm.tm_mday = iData & 0x1F;
  tm.tm_hour = iHora >> 11;
  tm.tm_min = (iHora >> 5) & 0x3F;
  tm.tm_sec = (iHora & 0x1F) * 2;
  tm.tm_isdst = -1;  // whether summer time was in force then is the zone's to say
  const std::time_t t = std::mktime(&tm);
  return {t == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(t), 0};
}

std::optional<TInstante> InstanteDeFileTime(std::uint64_t iFileTime) {
  constexpr std::uint64_t kPorSegundo = 10000000;
  // 1601-01-01 to 1970-01-01 in seconds.
  constexpr std::uint64_t kSegundosAte1970 = 11644473600;
  const std::uint64_t iSegundos = iFileTime / kPorSegundo;
  if (iSegundos < kSegundosAte1970 || iSegundos - kSegundosAte1970 > kSegundosMaximos) {
    return std::nullopt;
  }
  return TInstante{static_cast<std::int64_t>(iSegundos - kSegundosAte1970),
                   static_cast<std::uint32_t>(iFileTime % kPorSegundo * 100)};
}

}  // namespace ordivax::zip
