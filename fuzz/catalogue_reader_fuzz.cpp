// libFuzzer target: arbitrary bytes as a catalogue's two record files,
// through every reader that takes a catalogue (see fuzz_one_catalog.h).
// Built on its own with clang++, twice: catalogue_reader_fuzz never blows a
// file up, listing_passes_fuzz does when the input asks; see README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  ReadCatalogueBytes(data, size, CALVODIR_FUZZ_BLOW_UP);
  return 0;
}
