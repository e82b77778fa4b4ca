/*
 * Lists the members of an LBR library held in memory. ReadLbrEntries asks IsLbrHead whether the
 * first entry describes the directory itself, takes the directory's length from it, then walks the
 * 32-byte entries after it. Part turns the name fields into text and DosDateOfDay turns day counts
 * into FAT dates. A failure part way returns false with the members read so far still in the
 * vector, so the list counts only when true is returned.
 */
#include "archives/lbr_headers.h"

#include <algorithm>
#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

// CP/M keeps flags in the high bits of the name; blanks pad both parts.
std::string Part(std::span<const std::uint8_t> field) {
  std::string part;
  for (std::uint8_t c : field) part += static_cast<char>(c & 0x7F);
  // For an all-blank field find_last_not_of gives npos, and npos + 1 is 0, so everything is erased
  // and the part is empty.
  part.erase(part.find_last_not_of(' ') + 1);
  return part;
}

// Days from 1978-01-01 (day 1) as a DOS date; 0 stays 0, days before 1980
// become its first day, as FAT stamps do.
std::uint16_t DosDateOfDay(std::uint32_t day) {
  if (day == 0) return 0;
  // Days since 1970-01-01 to a civil date.
  const std::int64_t z = static_cast<std::int64_t>(day) + 2921 + 719468;
  // The arithmetic lets years begin on 1 March, so that a leap day falls last. Day 731 gives z
  // 723120, era 4, doe 138732, yoe 379, doy 306 and mp 10: 1980-01-01, stored as 0x0021.
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  if (y < 1980) return (0 << 9) | (1 << 5) | 1;
  return static_cast<std::uint16_t>((y - 1980) << 9 | m << 5 | d);
}

}  // namespace

bool IsLbrHead(std::span<const std::uint8_t> head) {
  if (!FieldFits(head.size(), 0, LbrEntryBytes) || head[LbrEntryOffset::Status] != 0) return false;
  for (std::size_t i = LbrEntryOffset::Name; i < LbrEntryOffset::Index; ++i) {
    if (head[i] != ' ') return false;
  }
  return ReadLe16(head, LbrEntryOffset::Index) == 0 && ReadLe16(head, LbrEntryOffset::Length) != 0;
}

bool ReadLbrEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (!IsLbrHead(bytes)) return false;
  const std::size_t directoryBytes = std::size_t{ReadLe16(bytes, LbrEntryOffset::Length)} * LbrSectorBytes;
  if (!FieldFits(bytes.size(), 0, directoryBytes)) return false;
  for (std::size_t at = LbrEntryBytes; at + LbrEntryBytes <= directoryBytes; at += LbrEntryBytes) {
    const auto entryBytes = bytes.subspan(at, LbrEntryBytes);
    if (entryBytes[LbrEntryOffset::Status] != 0) continue;  // deleted or unused
    const std::size_t start = std::size_t{ReadLe16(entryBytes, LbrEntryOffset::Index)} * LbrSectorBytes;
    const std::size_t length = std::size_t{ReadLe16(entryBytes, LbrEntryOffset::Length)} * LbrSectorBytes;
    const std::size_t pad = ReadLe8(entryBytes, LbrEntryOffset::Pad);
    // The pad is taken off the length below, so it must not be the larger: 3 sectors with a pad of
    // 28 make 384 - 28 = 356 bytes, while a pad on an empty member would wrap.
    if (!FieldFits(bytes.size(), start, length) || pad >= LbrSectorBytes || (length == 0 && pad != 0)) {
      return false;
    }
    const std::string name = Part(entryBytes.subspan(LbrEntryOffset::Name, 8));
    const std::string extension = Part(entryBytes.subspan(LbrEntryOffset::Extension, 3));
    if (name.empty()) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    ArchiveEntry entry;
    entry.path = extension.empty() ? name : name + "." + extension;
    entry.size = length - pad;
    // Date and time come from the same pair; without a change date both are those of creation.
    const bool changed = ReadLe16(entryBytes, LbrEntryOffset::Changed) != 0;
    entry.stamp.date = DosDateOfDay(ReadLe16(entryBytes, changed ? LbrEntryOffset::Changed : LbrEntryOffset::Created));
    entry.stamp.time = entry.stamp.date == 0
                           ? 0
                           : ReadLe16(entryBytes, changed ? LbrEntryOffset::ChangedTime : LbrEntryOffset::CreatedTime);
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace calvo
