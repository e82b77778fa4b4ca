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

// A member past 4 GiB: its size written over the column of the size, which
// holds ten digits (the name takes at most twelve columns before it).
void WriteLargeSize(FileLineBuffer& line, std::uint64_t size) {
  std::size_t at = FileLineOffset::SizeEnd;
  do {
    line[--at] = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size != 0 && at > FileLineOffset::NameWidth + 1);
  line[at - 1] = ' ';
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

std::vector<std::string> ArchiveMemberLines(const std::string& pattern, const std::string& line,
                                            std::vector<std::optional<std::uint32_t>>* crcs) {
  if (crcs != nullptr) crcs->clear();
  SearchPattern parsed;
  if (IsVolumeLabelLine(line) || BudgetSpent() || !ParseSearchPattern(pattern, parsed)) return {};
  // A file too large to be read as an archive is not read at all (a folder
  // drive may hold gigabytes): its size ends in column 25.
  const std::string_view size = std::string_view(line).substr(std::min<std::size_t>(12, line.size()), 13);
  if (LeadingNumber(size) > static_cast<std::int64_t>(MaxArchiveBytes)) return {};
  std::vector<std::string> lines;
  FileLineBuffer buffer;
  for (const ArchiveMember& member : ListDriveArchiveMembers(parsed.drive, parsed.dirPath, LineName(line))) {
    const bool large = member.size > 0xFFFFFFFFu;
    WriteFileLine(buffer, member.name, large ? 0 : static_cast<std::uint32_t>(member.size), member.date, member.time,
                  member.attributes);
    if (large) WriteLargeSize(buffer, member.size);
    MarkArchiveMember(buffer);
    lines.emplace_back(buffer.data(), buffer.size());
    if (crcs != nullptr) crcs->push_back(member.crc32);
  }
  return lines;
}

}  // namespace calvo
