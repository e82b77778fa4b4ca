// libFuzzer target: arbitrary bytes as a hash list (a DAT file or a
// software list) and as a catalogue's sidecar, read as --identify and the
// readers of the sidecar read them (see fuzz_one_list.h). Built on its own
// with clang++; see README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  ReadListBytes(data, size);
  return 0;
}
