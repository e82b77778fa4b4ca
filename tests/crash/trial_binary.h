// The program the crash trials run: the one this build made, or another
// build named by CALVODIR_CRASH_BINARY, so that an older program can be
// judged by the same trials.
#pragma once

#include <cstdlib>
#include <string>

namespace calvo {

inline std::string Binary() {
  const char* other = std::getenv("CALVODIR_CRASH_BINARY");
  return other != nullptr && *other != '\0' ? other : CALVODIR_BINARY;
}

}  // namespace calvo
