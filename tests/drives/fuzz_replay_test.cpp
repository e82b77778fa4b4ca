// Every input kept in fuzz/corpus/ is read again through the whole path from
// image bytes to file lines, so that what the fuzzer once found stays fixed
// in ordinary test runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_one_image.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

const fs::path& CorpusDir() {
  static const fs::path dir = fs::path(CALVODIR_SOURCE_DIR) / "fuzz" / "corpus";
  return dir;
}

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(CorpusDir(), error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, FolderHoldsInputs) {
  ASSERT_TRUE(fs::is_directory(CorpusDir())) << CorpusDir();
  EXPECT_FALSE(CorpusFiles().empty()) << CorpusDir() << " is empty";
}

// All inputs in one test, so that a corpus minimised again is replayed
// whole without the test list being discovered anew.
TEST(FuzzCorpus, EveryInputWalksToFileLines) {
  for (const fs::path& file : CorpusFiles()) {
    // A broken invariant traps, so the last name printed is the input.
    std::fprintf(stderr, "replaying %s\n", file.filename().c_str());
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), fs::file_size(file)) << file;
    WalkImageToFileLines(bytes.data(), bytes.size());
  }
}

}  // namespace

}  // namespace calvo
