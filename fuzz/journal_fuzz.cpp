// libFuzzer target: arbitrary bytes as a catalogue's journal, read and
// played back as the next program does (see fuzz_one_journal.h). Built on
// its own with clang++; see README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  ReadJournalBytes(data, size);
  return 0;
}
