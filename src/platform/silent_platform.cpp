/*
 * Derives a time of day from a counter of simulated milliseconds, so 61000 reads as 00:01:01.
 */
#include "platform/silent_platform.h"

namespace calvo {

ClockReading SilentPlatform::Now() {
  clockMs_ += 1;
  const long long seconds = clockMs_ / 1000;
  ClockReading reading;
  reading.hour = static_cast<int>(seconds / 3600 % 24);
  reading.minute = static_cast<int>(seconds / 60 % 60);
  reading.second = static_cast<int>(seconds % 60);
  return reading;
}

}  // namespace calvo
