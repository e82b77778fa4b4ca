// Every input kept in fuzz/archive-corpus/ is listed again as the walk
// lists an archive, so that what the archive fuzzer once found stays fixed
// in ordinary test runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/fuzz_one_archive.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

TEST(ArchiveFuzzCorpus, EveryInputListsToFileLines) {
  const fs::path dir = fs::path(CALVODIR_SOURCE_DIR) / "fuzz" / "archive-corpus";
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir << " is empty";
  for (const fs::path& file : files) {
    // A broken invariant traps, so the last name printed is the input.
    std::fprintf(stderr, "replaying %s\n", file.filename().c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ListArchiveToFileLines(bytes.data(), bytes.size());
  }
}

}  // namespace

}  // namespace calvo
