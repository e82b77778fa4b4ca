// Every input kept in fuzz/corpus/ is read again through the whole path from
// image bytes to file lines, so that what the fuzzer once found stays fixed
// in ordinary test runs.
#include <gtest/gtest.h>

#include "../../fuzz/fuzz_one_image.h"
#include "support/corpus_replay.h"

namespace calvo {

namespace {

TEST(FuzzCorpus, FolderHoldsInputs) {
  EXPECT_FALSE(CorpusFiles("corpus").empty()) << "fuzz/corpus is missing or empty";
}

// All inputs in one test, so that a corpus minimised again is replayed
// whole without the test list being discovered anew.
TEST(FuzzCorpus, EveryInputWalksToFileLines) { ReplayCorpus("corpus", WalkImageToFileLines); }

}  // namespace

}  // namespace calvo
