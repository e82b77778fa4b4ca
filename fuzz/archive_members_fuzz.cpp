// libFuzzer target: the bytes of a file to the marked file lines of the
// members of the archive it holds (see fuzz_one_archive.h). Built with the
// image target; see README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  ListArchiveToFileLines(data, size);
  return 0;
}
