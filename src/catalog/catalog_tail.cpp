#include "catalog/catalog_tail.h"

#include <algorithm>
#include <limits>
#include <string>

#include "catalog/catalog_change.h"
#include "catalog/catalog_names.h"
#include "catalog/open_catalog_file.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// Records read at a time from either file: about 256 KB.
constexpr std::int64_t BlockBytes = 256 * 1024;

// The record number a FirstFile or LastFile field claims, 0 when it names
// no record of the format.
std::int32_t ClaimedNumber(std::string_view field) {
  const std::int64_t n = LeadingNumber(field);
  return n >= 1 && n <= HighestFileRecordNumber ? static_cast<std::int32_t>(n) : 0;
}

// The highest file record any valid disk record of the open .DSK claims,
// and the highest one the readers list as a disk's.
bool HighestClaim(OpenFile& disks, std::int64_t diskBytes, CatalogTail& tail, std::string& error) {
  std::int32_t& highest = tail.highestClaimedFile;
  highest = 0;
  const std::int64_t records = diskBytes / DiskRecordLength;
  const std::int64_t perBlock = BlockBytes / DiskRecordLength;
  std::string block;
  for (std::int64_t first = 0; first < records; first += perBlock) {
    const std::int64_t count = std::min(perBlock, records - first);
    if (!disks.ReadAt(first * DiskRecordLength, static_cast<std::size_t>(count * DiskRecordLength), block)) {
      error = disks.error();
      return false;
    }
    const std::int64_t got = static_cast<std::int64_t>(block.size()) / DiskRecordLength;
    for (std::int64_t i = 0; i < got; ++i) {
      std::string_view record(block.data() + i * DiskRecordLength, DiskRecordLength);
      // A record that holds its own number claims its range even when its
      // name reads as removed: a removal blanks the range, so a range there
      // is a disk saved under such a name, whose files stay.
      if (!HoldsOwnNumber(record, first + i + 1)) continue;
      highest = std::max({highest, ClaimedNumber(RecordField(record, DiskRecordOffset::FirstFile)),
                          ClaimedNumber(RecordField(record, DiskRecordOffset::LastFile))});
      const ClaimedFiles listed = ClaimedFileRange(record);
      if (listed.last >= listed.first) tail.highestListedFile = std::max(tail.highestListedFile, listed.last);
    }
    if (got < count) break;  // the file shrank meanwhile
  }
  return true;
}

// Walks the whole file records from the end back to the highest claimed
// one, stopping at the first removal mark: what is passed is the orphans.
bool FindOrphans(OpenFile& files, CatalogTail& tail, std::string& error) {
  const std::int64_t whole = tail.fileBytes / FileRecordLength;
  const std::int64_t perBlock = BlockBytes / FileRecordLength;
  std::int64_t first = whole + 1;  // the first orphan so far
  std::string runDiskNo;
  std::int32_t run = 0;
  std::string block;
  const std::int64_t claimed = tail.LastClaimedFile();
  for (std::int64_t end = whole; end > claimed;) {
    const std::int64_t begin = std::max<std::int64_t>(claimed + 1, end - perBlock + 1);
    const std::int64_t count = end - begin + 1;
    if (!files.ReadAt((begin - 1) * FileRecordLength, static_cast<std::size_t>(count * FileRecordLength), block)) {
      error = files.error();
      return false;
    }
    if (static_cast<std::int64_t>(block.size()) < count * FileRecordLength) break;  // shrank meanwhile
    for (std::int64_t i = count - 1; i >= 0; --i) {
      std::string_view record(block.data() + i * FileRecordLength, FileRecordLength);
      if (ContainsDeleted(RecordField(record, FileRecordOffset::FileEntry))) {
        end = 0;
        break;
      }
      std::string_view diskNo = RecordField(record, FileRecordOffset::FileDiskNo);
      if (first == whole + 1 || diskNo != runDiskNo) {
        ++tail.orphanRuns;
        run = 0;
      }
      tail.longestOrphanRun = std::max(tail.longestOrphanRun, ++run);
      runDiskNo = diskNo;
      first = begin + i;
    }
    if (end != 0) end = begin - 1;
  }
  if (first <= whole) {
    tail.firstOrphanFile = static_cast<std::int32_t>(first);
    tail.orphanFileRecords = static_cast<std::int32_t>(whole - first + 1);
  }
  return true;
}

bool LengthOf(OpenFile& file, std::int64_t& length, std::string& error) {
  if (file.LengthOrMissing(length)) return true;
  error = file.error();
  return false;
}

// The tail over both files held open for reading; a file that failed to
// open as missing counts as empty.
bool FindCatalogTail(OpenFile& disks, OpenFile& files, CatalogTail& tail, std::string& error) {
  tail = CatalogTail{};
  if (!LengthOf(disks, tail.diskBytes, error) || !LengthOf(files, tail.fileBytes, error)) return false;
  if (disks.IsOpen() && !HighestClaim(disks, tail.diskBytes, tail, error)) return false;
  return !files.IsOpen() || FindOrphans(files, tail, error);
}

// A file to cut from 'before' bytes still has that length.
bool StillAsRead(OpenFile& file, std::int64_t before, std::int64_t kept, std::string& error) {
  if (kept == before) return true;
  std::int64_t now = 0;
  if (!file.IsOpen() || !file.Length(now)) {
    error = file.error();
    return false;
  }
  if (now == before) return true;
  error = file.Name() + ": changed since it was read; nothing cut";
  return false;
}

// Cuts one file from 'before' bytes to 'kept', and puts the cut on the disk.
bool CutFile(OpenFile& file, std::int64_t before, std::int64_t kept, std::string& error) {
  if (kept == before) return true;
  if (file.Truncate(kept) && file.Sync()) return true;
  error = file.error();
  return false;
}

}  // namespace

std::int64_t CatalogTail::DiskTornBytes() const { return PartialRecordBytes(diskBytes, DiskRecordLength); }

std::int64_t CatalogTail::FileTornBytes() const { return PartialRecordBytes(fileBytes, FileRecordLength); }

bool CatalogTail::FileTornClaimed() const {
  return FileTornBytes() > 0 && fileBytes / FileRecordLength < LastClaimedFile();
}

std::int64_t CatalogTail::LastClaimedFile() const {
  return std::max<std::int64_t>(highestClaimedFile, highestListedFile);
}

bool CatalogTail::CutsOrphans() const {
  return orphanFileRecords > 0 && orphanRuns <= MostDisksPerSave && longestOrphanRun <= TextArrayLimit;
}

std::int64_t CatalogTail::DiskKeptBytes() const { return diskBytes - DiskTornBytes(); }

std::int64_t CatalogTail::FileKeptBytes() const {
  if (FileTornClaimed()) return fileBytes;
  const std::int64_t whole = fileBytes - FileTornBytes();
  return CutsOrphans() ? static_cast<std::int64_t>(firstOrphanFile - 1) * FileRecordLength : whole;
}

bool CatalogTail::NeedsMend() const { return DiskKeptBytes() != diskBytes || FileKeptBytes() != fileBytes; }

std::int32_t CatalogTail::NextFileRecord() const { return NextFileRecordNumber(FileKeptBytes(), highestClaimedFile); }

std::int32_t NextFileRecordNumber(std::int64_t lengthBytes, std::int32_t highestClaimedFile) {
  const std::int32_t pastClaims =
      highestClaimedFile < std::numeric_limits<std::int32_t>::max() ? highestClaimedFile + 1 : highestClaimedFile;
  return std::max(NextRecordNumber(lengthBytes, FileRecordLength), pastClaims);
}

bool CutToTail(OpenFile* disks, OpenFile* files, const CatalogTail& tail, std::string& error) {
  // Both lengths are looked at before either file is cut, so a refusal
  // cuts nothing.
  return (disks == nullptr || StillAsRead(*disks, tail.diskBytes, tail.DiskKeptBytes(), error)) &&
         (files == nullptr || StillAsRead(*files, tail.fileBytes, tail.FileKeptBytes(), error)) &&
         (disks == nullptr || CutFile(*disks, tail.diskBytes, tail.DiskKeptBytes(), error)) &&
         (files == nullptr || CutFile(*files, tail.fileBytes, tail.FileKeptBytes(), error));
}

CatalogTail TailCutTo(std::int64_t diskBytes, std::int64_t fileBytes, std::int64_t fileKept) {
  CatalogTail tail;
  tail.diskBytes = diskBytes;
  tail.fileBytes = fileBytes;
  const std::int64_t whole = fileBytes / FileRecordLength;
  const std::int64_t kept = fileKept / FileRecordLength;
  if (fileKept >= fileBytes) {
    // All of it: a torn end is kept as one a disk claims.
    tail.highestListedFile = whole + 1;
  } else if (kept < whole) {
    // The records cut, as one run of orphans.
    tail.firstOrphanFile = static_cast<std::int32_t>(kept + 1);
    tail.orphanFileRecords = static_cast<std::int32_t>(whole - kept);
    tail.orphanRuns = 1;
    tail.longestOrphanRun = 1;
  }
  return tail;
}

CatalogRead<CatalogTail> ReadCatalogTail(std::string_view base) {
  CatalogRead<CatalogTail> result;
  OpenFile disks(CatalogFileName(base, CatalogFile::Disks), false);
  OpenFile files(CatalogFileName(base, CatalogFile::Files), false);
  if (!FindCatalogTail(disks, files, result.value, result.error)) return result;
  result.outcome = ReadOutcome::Read;
  return result;
}

CatalogWrite MendCatalogTail(std::string_view base, const CatalogTail& tail) {
  if (!tail.NeedsMend()) return {};
  CatalogChange change(base);
  if (!change.Cut(tail, true)) return change.Undo();
  return change.Finish();
}

}  // namespace calvo
