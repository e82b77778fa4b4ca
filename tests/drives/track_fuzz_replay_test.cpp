// Every input kept in fuzz/track-corpus/<format>/ goes again through its
// format's decoder and the walk of the disk it gives, so that what the
// fuzzers once found stays fixed in ordinary test runs.
#include <gtest/gtest.h>

#include "../../fuzz/fuzz_one_track_image.h"
#include "support/corpus_replay.h"

namespace calvo {

namespace {

FuzzedTrackFormat replayed = FuzzedTrackFormat::Hfe;

void Replay(const std::uint8_t* data, std::size_t size) { DecodeTrackImageToFileLines(replayed, data, size); }

TEST(TrackFuzzCorpus, EveryFormatsInputsWalkToFileLines) {
  for (const char* folder : {"hfe", "scp", "dmk", "zip", "kryoflux", "hxcmfm", "pri", "psi", "mfi", "86f", "tc"}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(FuzzedTrackFormatOf(folder, replayed));
    ReplayCorpus(std::string("track-corpus/") + folder, Replay);
  }
}

}  // namespace

}  // namespace calvo
