// libFuzzer targets over the bitstream and flux image decoders, one per
// format (CALVODIR_FUZZ_TRACK_FORMAT names it): the input as a file of
// that format to the file lines of the disk it holds (see
// fuzz_one_track_image.h). Built on its own with clang++; see README.md.
#include <cstddef>
#include <cstdint>

#include "fuzz_one_track_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace calvo;
  DecodeTrackImageToFileLines(FuzzedTrackFormat::CALVODIR_FUZZ_TRACK_FORMAT, data, size);
  return 0;
}
