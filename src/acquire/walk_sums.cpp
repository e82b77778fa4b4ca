/*
 * Collects hashes alongside a directory walk, in the one WalkSums that LastWalkSums holds.
 * NoteWalkedDisk must come first, as it empties that record; NoteWalkedLine and NoteWalkedMember
 * then add a slot per stored line, and HashWalkedFiles hands the file data gathered to a
 * background job. Later, WalkSumsFor copies the record out for a matching list of lines, and Take
 * and TakenDiskSums wait for the results.
 */
#include "acquire/walk_sums.h"

#include <algorithm>

#include "acquire/line_fields.h"
#include "acquire/search_pattern.h"
#include "catalog/records.h"
#include "drives/drives.h"
#include "text/lower_hex.h"

namespace calvo {

namespace {

bool HashesOff = false;

bool IsLabelLine(std::string_view line) {
  // The length is tested first, so a short line is not indexed past its end.
  return line.size() > FileLineOffset::VolumeColumn && line[FileLineOffset::VolumeColumn] == 'V';
}

// Keeps the text of the walk's line stored as number 'stored' (from 1), with
// an empty slot for its sums; gives the slot's index.
std::size_t KeepLine(WalkSums& sums, const std::string& line, std::int32_t stored) {
  // Line number 1 goes to index 0. The walk's numbers rise by one, so both lists grow together; a
  // smaller number would cut off later slots.
  const auto index = static_cast<std::size_t>(stored - 1);
  sums.lines.resize(index + 1);
  sums.files.files.resize(index + 1);
  sums.lines[index] = line;
  return index;
}

}  // namespace

bool WalkHashes() { return !HashesOff; }
void SetWalkHashes(bool on) { HashesOff = !on; }

WalkSums& LastWalkSums() {
  static WalkSums sums;
  return sums;
}

void NoteWalkedDisk(char drive) {
  WalkSums& sums = LastWalkSums();
  // Copies handed out by WalkSumsFor stay usable, since a shared_future keeps its own hold on the
  // result.
  sums = WalkSums{};
  sums.disk = WalkedDiskDigests(drive);
}

std::optional<DiskSums> TakenDiskSums(const std::shared_future<DiskDigests>& pending) {
  // get() on a future without a state is undefined, so this test must precede it.
  if (!pending.valid()) return std::nullopt;
  const DiskDigests& digests = pending.get();
  if (!digests.hashed || digests.raw.crc32.empty()) return std::nullopt;
  DiskSums disk;
  disk.raw = Digests{digests.raw.size, digests.raw.crc32, digests.raw.md5, digests.raw.sha1};
  if (!digests.source.crc32.empty())
    disk.source = Digests{digests.source.size, digests.source.crc32, digests.source.md5, digests.source.sha1};
  disk.sourceKind = digests.sourceKind;
  disk.badSectors = digests.badSectors;
  return disk;
}

void NoteWalkedLine(const std::string& pattern, const std::string& line, std::int32_t stored) {
  if (!WalkHashes() || stored < 1) return;
  WalkSums& sums = LastWalkSums();
  // The slot is made before any early return: WalkSumsFor compares the full list, so labels and
  // unreadable files need one too.
  const std::size_t index = KeepLine(sums, line, stored);
  SearchPattern parsed;
  if (IsLabelLine(line) || IsArchiveMemberLine(line) || !ParseSearchPattern(pattern, parsed)) return;
  FileSums& file = sums.files.files[index];
  file.folder = parsed.dirPath.empty() ? "" : "\\" + parsed.dirPath;
  // Reads the 13 columns after the name; the min keeps substr from throwing on a line shorter than
  // 12.
  const std::int64_t size = LeadingNumber(std::string_view(line).substr(std::min<std::size_t>(12, line.size()), 13));
  if (size < 0 || static_cast<std::uint64_t>(size) > MostHashedFileBytes) return;
  std::vector<std::uint8_t> data;
  // A file that cannot be read, or whose length differs from its line's, keeps its folder but gets
  // no hashes.
  if (ReadDriveFile(parsed.drive, parsed.dirPath, LineName(line), static_cast<std::uint64_t>(size), data) !=
          DriveStatus::Ok ||
      data.size() != static_cast<std::uint64_t>(size))
    return;
  // Hashed in the background once the walk has read every file.
  sums.files.hashed.push_back(index);
  // Added in step with its index: data[i] belongs to line hashed[i], which Take relies on.
  sums.data.push_back(std::move(data));
}

void NoteWalkedMember(const std::string& pattern, const std::string& archive, const std::string& line,
                      std::int32_t stored, std::optional<std::uint32_t> crc32) {
  if (!WalkHashes() || stored < 1) return;
  WalkSums& sums = LastWalkSums();
  const std::size_t index = KeepLine(sums, line, stored);
  SearchPattern parsed;
  // Without a stored CRC-32 the member's slot stays empty, folder included.
  if (!crc32 || !ParseSearchPattern(pattern, parsed)) return;
  FileSums& file = sums.files.files[index];
  file.folder = (parsed.dirPath.empty() ? "" : "\\" + parsed.dirPath) + "\\" + LineName(archive);
  file.crc32 = LowerHex(*crc32, 8);
}

void HashWalkedFiles() {
  WalkSums& sums = LastWalkSums();
  if (sums.data.empty()) return;
  sums.files.digests = DigestsInBackground(std::move(sums.data), DigestSet::CrcAndSha1);
  // Leaves the list surely empty after the move, so a second call returns early and keeps the
  // digests.
  sums.data.clear();
}

std::vector<FileSums> PendingFileSums::Take() const {
  std::vector<FileSums> taken = files;
  if (!digests.valid()) return taken;
  const std::vector<DataDigests>& got = digests.get();
  for (std::size_t i = 0; i < hashed.size() && i < got.size(); ++i) {
    // With hashed holding 0 and 2, got[1] goes to line index 2. Archive members are not in hashed,
    // so their stored CRC-32 stays.
    if (hashed[i] >= taken.size()) continue;
    taken[hashed[i]].crc32 = got[i].crc32;
    taken[hashed[i]].sha1 = got[i].sha1;
  }
  return taken;
}

SumsForLines WalkSumsFor(std::span<const std::string> lines) {
  const WalkSums& sums = LastWalkSums();
  SumsForLines found;
  // Lines that are no longer the walk's are of another disk.
  if (lines.size() != sums.lines.size() || !std::equal(lines.begin(), lines.end(), sums.lines.begin())) return found;
  found.disk = sums.disk;
  found.files = sums.files;
  return found;
}

}  // namespace calvo
