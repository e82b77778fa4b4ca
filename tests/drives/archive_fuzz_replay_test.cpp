// Every input kept in fuzz/archive-corpus/ is listed again as the walk
// lists an archive, so that what the archive fuzzer once found stays fixed
// in ordinary test runs.
#include <gtest/gtest.h>

#include "../../fuzz/fuzz_one_archive.h"
#include "support/corpus_replay.h"

namespace calvo {

namespace {

TEST(ArchiveFuzzCorpus, EveryInputListsToFileLines) { ReplayCorpus("archive-corpus", ListArchiveToFileLines); }

}  // namespace

}  // namespace calvo
