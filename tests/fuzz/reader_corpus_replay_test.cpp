// Every input kept in fuzz/catalogue-corpus/ and fuzz/printout-corpus/ is
// run again through the checks of its fuzzer, so that what a fuzzer once
// found stays fixed in ordinary test runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/fuzz_one_catalog.h"
#include "../../fuzz/fuzz_one_printout.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

struct Corpus {
  const char* name;
  const char* folder;
  void (*run)(const std::uint8_t*, std::size_t);
};

class ReaderCorpus : public ::testing::TestWithParam<Corpus> {};

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// All inputs of a corpus in one test, so that a corpus minimised again is
// replayed whole without the test list being discovered anew.
TEST_P(ReaderCorpus, EveryInputPassesItsChecks) {
  const fs::path dir = fs::path(CALVODIR_SOURCE_DIR) / "fuzz" / GetParam().folder;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  const std::vector<fs::path> files = FilesIn(dir);
  ASSERT_FALSE(files.empty()) << dir << " is empty";
  for (const fs::path& file : files) {
    // A broken invariant traps, so the last name printed is the input.
    std::fprintf(stderr, "replaying %s\n", file.filename().c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), fs::file_size(file)) << file;
    GetParam().run(bytes.data(), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, ReaderCorpus,
                         ::testing::Values(Corpus{"Catalogue", "catalogue-corpus",
                                                  [](const std::uint8_t* data, std::size_t size) {
                                                    ReadCatalogueBytes(data, size);
                                                  }},
                                           Corpus{"Printout", "printout-corpus", ReadPrinterStream}),
                         [](const ::testing::TestParamInfo<Corpus>& param) { return param.param.name; });

}  // namespace

}  // namespace calvo
