// The walk's look inside archives, which is off unless asked for: with
// CALVODIR_ARCHIVES=1 in the environment (the walks of the screens) or
// --archives on the batch add, every file whose content is an archive is
// followed by one file line per file inside it, marked in column 59 (see
// ArchiveMemberMark). Without it the walk and every byte it gives are what
// they always were.
#pragma once

#include <chrono>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace calvo {

// The environment variable that turns it on with the value "1".
inline constexpr const char* ArchivesVariable = "CALVODIR_ARCHIVES";

// True when the walk lists the files inside archives.
bool WalkListsArchives();
// Turns the look inside archives on for the rest of the run whatever the
// environment says (--archives), or back to what the environment says.
void SetWalkListsArchives(bool on);

// The time the look inside archives may take over one walk of a disk.
// Each archive's reader has a limit of its own (ArchiveTimeLimitMs), but a
// disk of many hostile archives would add those up; archives met once the
// budget is spent give their own lines only. No real disk comes near it.
inline constexpr std::chrono::milliseconds ArchiveWalkBudget{20000};

// Starts the budget for as long as it lives (a walk, a listing of the
// browser); one started inside another leaves the outer one running.
class ArchiveBudget {
 public:
  explicit ArchiveBudget(std::chrono::milliseconds budget = ArchiveWalkBudget);
  ~ArchiveBudget();
  ArchiveBudget(const ArchiveBudget&) = delete;
  ArchiveBudget& operator=(const ArchiveBudget&) = delete;

 private:
  bool outermost_;
};

// The file lines of the files inside the archive whose own line is 'line',
// found in the directory of the search pattern ("A:GAMES\*.*"), in the
// order the archive stores them; none when the file is no archive, or one
// that lists no member. Each is a file line in every column, with the mark
// in column 59.
// 'crcs', when given, gets for each line the CRC-32 its archive stores for
// the member, where it stores one.
std::vector<std::string> ArchiveMemberLines(const std::string& pattern, const std::string& line,
                                            std::vector<std::optional<std::uint32_t>>* crcs = nullptr);

}  // namespace calvo
