// Every input kept in fuzz/catalogue-corpus/, printout-corpus/ and journal-corpus/ is
// run again through the checks of its fuzzer, so that what a fuzzer once
// found stays fixed in ordinary test runs.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "../../fuzz/fuzz_one_catalog.h"
#include "../../fuzz/fuzz_one_journal.h"
#include "../../fuzz/fuzz_one_printout.h"
#include "support/corpus_replay.h"

namespace calvo {

namespace {

struct Corpus {
  const char* name;
  const char* folder;
  void (*run)(const std::uint8_t*, std::size_t);
};

class ReaderCorpus : public ::testing::TestWithParam<Corpus> {};

// All inputs of a corpus in one test, so that a corpus minimised again is
// replayed whole without the test list being discovered anew.
TEST_P(ReaderCorpus, EveryInputPassesItsChecks) { ReplayCorpus(GetParam().folder, GetParam().run); }

INSTANTIATE_TEST_SUITE_P(Fuzzers, ReaderCorpus,
                         ::testing::Values(Corpus{"Catalogue", "catalogue-corpus",
                                                  [](const std::uint8_t* data, std::size_t size) {
                                                    ReadCatalogueBytes(data, size);
                                                  }},
                                           Corpus{"Printout", "printout-corpus", ReadPrinterStream},
                                           Corpus{"Journal", "journal-corpus", ReadJournalBytes}),
                         [](const ::testing::TestParamInfo<Corpus>& param) { return param.param.name; });

}  // namespace

}  // namespace calvo
