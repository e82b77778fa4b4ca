#include "acquire/archive_walk.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "acquire/line_fields.h"
#include "acquire/search_pattern.h"
#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "archives/archive_members.h"

namespace calvo {

namespace {

bool ListsArchivesAlways = false;

// When the budget of the walk running now is spent, if one runs.
bool BudgetRunning = false;
std::chrono::steady_clock::time_point BudgetEnd;

bool BudgetSpent() { return BudgetRunning && std::chrono::steady_clock::now() >= BudgetEnd; }

// The line of the volume label, which has no data, holds "V" in its column.
bool IsVolumeLabelLine(std::string_view line) {
  return line.size() > FileLineOffset::VolumeColumn && line[FileLineOffset::VolumeColumn] == 'V';
}

}  // namespace

bool WalkListsArchives() {
  if (ListsArchivesAlways) return true;
  const char* value = std::getenv(ArchivesVariable);
  return value != nullptr && std::string_view(value) == "1";
}

void SetWalkListsArchives(bool on) { ListsArchivesAlways = on; }

ArchiveBudget::ArchiveBudget(std::chrono::milliseconds budget) : outermost_(!BudgetRunning) {
  if (!outermost_) return;
  BudgetRunning = true;
  BudgetEnd = std::chrono::steady_clock::now() + budget;
}

ArchiveBudget::~ArchiveBudget() {
  if (outermost_) BudgetRunning = false;
}

std::vector<std::string> ArchiveMemberLines(const std::string& pattern, const std::string& line) {
  SearchPattern parsed;
  if (IsVolumeLabelLine(line) || BudgetSpent() || !ParseSearchPattern(pattern, parsed)) return {};
  // A file too large to be read as an archive is not read at all (a folder
  // drive may hold gigabytes): its size ends in column 25.
  const std::string_view size = std::string_view(line).substr(std::min<std::size_t>(12, line.size()), 13);
  if (LeadingNumber(size) > static_cast<std::int64_t>(MaxArchiveBytes)) return {};
  std::vector<std::string> lines;
  FileLineBuffer buffer;
  for (const DosDirEntry& member :
       ListDriveArchiveMembers(parsed.drive, parsed.dirPath, LineName(line))) {
    WriteFileLine(buffer, member.name, member.size, member.date, member.time, member.attributes);
    MarkArchiveMember(buffer);
    lines.emplace_back(buffer.data(), buffer.size());
  }
  return lines;
}

}  // namespace calvo
