#include "fuzz_one_archive.h"

#include <span>
#include <string_view>

#include "catalog/records.h"
#include "fuzz_checks.h"
#include "archives/archive_members.h"

namespace calvo {

namespace {

// A member's line is a file line in every column, marked, and never one
// the walk would take for a directory ("D" at or after column 40).
void CheckMemberLine(const ArchiveMember& member) {
  Require(!member.name.empty() && member.name.size() <= 12);
  Require(member.name.find_first_of("/\\") == std::string::npos);
  Require((member.attributes & ~ArchiveAttributeMask) == 0);
  Require(member.size <= MaxMemberSize);
  FileLineBuffer buffer;
  WriteFileLine(buffer, member.name, static_cast<std::uint32_t>(member.size & 0xFFFFFFFFu), member.date, member.time,
                member.attributes);
  MarkArchiveMember(buffer);
  const std::string_view line(buffer.data(), buffer.size());
  Require(IsArchiveMemberLine(line));
  Require(line.find('D', 39) == std::string_view::npos);
}

}  // namespace

void ListArchiveToFileLines(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::vector<ArchiveMember> members = ListArchiveMembers(bytes, ArchiveReading::InProcess);
  Require(members.size() <= MaxArchiveEntries);
  if (ArchiveFormatOf(bytes) == ArchiveFormat::None && !IsDosProgram(bytes)) Require(members.empty());
  for (const ArchiveMember& member : members) CheckMemberLine(member);
}

}  // namespace calvo
