// Every input kept in fuzz/list-corpus/ goes again through what the list
// fuzzer runs (fuzz/fuzz_one_list.h).
#include <gtest/gtest.h>

#include "fuzz_one_list.h"
#include "support/corpus_replay.h"

namespace calvo {

namespace {

TEST(ListCorpus, EveryInputPassesItsChecks) { ReplayCorpus("list-corpus", ReadListBytes); }

}  // namespace

}  // namespace calvo
