// The stored file lines of one disk, as Show files lists them: the file
// records from the disk's FirstFile to its LastFile, each as a list line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

// The most lines one disk's list holds: no save writes more file records
// for one disk, so a longer range comes from a damaged disk record.
constexpr std::int32_t DiskFileLinesLimit = 10000;

struct DiskFileLines {
  bool ok = false;         // false: the file list could not be read
  std::string error;       // file name and reason when not ok
  std::int64_t asked = 0;  // records from FirstFile to LastFile
  bool cut = false;        // more were asked than DiskFileLinesLimit
  // Element 0 unused; then one FileMatchText line per record the file
  // holds, in record order. Fewer than asked when the file ends first.
  std::vector<std::string> lines{std::string()};
  std::int32_t Count() const { return static_cast<std::int32_t>(lines.size()) - 1; }
};

// Whether a disk with these FirstFile and LastFile texts has file records:
// FirstFile reads above 0 and LastFile not below it.
bool DiskHasFileRecords(std::string_view firstFile, std::string_view lastFile);

// Reads records first..last of "<base>.FIL" (at most DiskFileLinesLimit of
// them), without going past the records the file holds.
DiskFileLines ReadDiskFileLines(std::string_view base, std::int64_t first, std::int64_t last);

}  // namespace calvo
