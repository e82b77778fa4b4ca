// Host time stamps as FAT dates and times (local time, as DOS keeps them).
#pragma once

#include <cstdint>
#include <ctime>

namespace calvo {

struct FatStamp {
  std::uint16_t date = 0;  // (year-1980)<<9 | month<<5 | day
  std::uint16_t time = 0;  // hours<<11 | minutes<<5 | seconds/2
};

// Years before 1980 become 1980-01-01 00:00:00, years after 2107 become
// 2107-12-31 23:59:58: the range a FAT date can hold.
FatStamp FatStampFromLocalTime(const std::tm& local);
FatStamp FatStampFromTime(std::time_t when);

}  // namespace calvo
