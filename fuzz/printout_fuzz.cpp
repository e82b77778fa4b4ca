// libFuzzer target: arbitrary bytes as a printer stream, read and drawn as
// `--pdf` does (see fuzz_one_printout.h). Built on its own with clang++; see
// README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_printout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  ReadPrinterStream(data, size);
  return 0;
}
