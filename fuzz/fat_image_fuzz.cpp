// libFuzzer target: image bytes to the file lines of every directory, with
// sector reads and free space on the way (see fuzz_one_image.h). Built on
// its own with clang++; see README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  WalkImageToFileLines(data, size);
  return 0;
}
