// The replay of a fuzzer's corpus in ordinary test runs: every input kept
// in fuzz/<folder>/ goes again through what its fuzzer runs, so that what
// the fuzzer once found stays fixed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace calvo {

// The files of fuzz/<folder>/ in the source tree, sorted by name; none
// when the folder is missing.
inline std::vector<std::filesystem::path> CorpusFiles(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(CALVODIR_SOURCE_DIR) / "fuzz" / folder, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each input of fuzz/<folder>/ in turn through run(data, size), its name
// printed to stderr first: a broken invariant traps, so the last name
// printed is the input. Fails when the folder holds no input or an input
// reads short.
inline void ReplayCorpus(const std::string& folder, void (*run)(const std::uint8_t*, std::size_t)) {
  const std::vector<std::filesystem::path> files = CorpusFiles(folder);
  ASSERT_FALSE(files.empty()) << "fuzz/" << folder << " is missing or holds no input";
  for (const std::filesystem::path& file : files) {
    std::fprintf(stderr, "replaying %s\n", file.filename().c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), std::filesystem::file_size(file)) << file;
    run(bytes.data(), bytes.size());
  }
}

}  // namespace calvo
