/*
 * Packs a broken-down local time into the two FAT words, settling years outside 1980 to 2107
 * first.
 */
#include "fat/dos_time.h"

#include <algorithm>

namespace calvo {

namespace {

std::uint16_t PackDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// Odd seconds round down: 13:45:31 packs as 13<<11 | 45<<5 | 15, which is 0x6DAF.
std::uint16_t PackTime(int hours, int minutes, int seconds) {
  return static_cast<std::uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

}  // namespace

FatStamp FatStampFromLocalTime(const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < 1980) return {PackDate(1980, 1, 1), 0};
  if (year > 2107) return {PackDate(2107, 12, 31), PackTime(23, 59, 58)};
  // A leap second (tm_sec 60) would not fit the 5-bit field.
  const int seconds = std::min(local.tm_sec, 59);
  return {PackDate(year, local.tm_mon + 1, local.tm_mday), PackTime(local.tm_hour, local.tm_min, seconds)};
}

FatStamp FatStampFromTime(std::time_t when) {
  std::tm local{};
  // A zeroed tm means the year 1900, so a failed conversion comes out as 1980-01-01 00:00:00.
  if (localtime_r(&when, &local) == nullptr) return FatStampFromLocalTime(std::tm{});
  return FatStampFromLocalTime(local);
}

}  // namespace calvo
