#include "catalog/save_disks.h"

#include <algorithm>
#include <string>

#include "catalog/catalog_change.h"
#include "catalog/catalog_names.h"

namespace calvo {

namespace {

CatalogWrite Refused(std::string error) { return CatalogWrite{false, std::move(error)}; }

// Numbers the disks' file records from 'first' on; false past the last
// number the format holds.
bool NumberFileRecords(std::span<NewDisk> disks, std::int32_t first) {
  // 64-bit arithmetic keeps the sum below from overflowing before it is compared with the limit.
  std::int64_t next = first;
  for (NewDisk& disk : disks) {
    // Clearing first keeps a caller's old range from surviving on a disk without lines. Starting
    // at 101, disks with 3, 0 and 2 lines get 101-103, blanks and 104-105.
    disk.record.FirstFile.clear();
    disk.record.LastFile.clear();
    if (disk.lines.empty()) continue;
    const std::int64_t last = next + static_cast<std::int64_t>(disk.lines.size()) - 1;
    if (last > HighestFileRecordNumber) return false;
    disk.record.FirstFile = NumberText(next);
    disk.record.LastFile = NumberText(last);
    next = last + 1;
  }
  return true;
}

std::string PackedFiles(std::span<const NewDisk> disks) {
  std::string bytes;
  // The order must match NumberFileRecords, since a file record's number is its place in this run.
  for (const NewDisk& disk : disks) bytes += PackedFileRecords(disk.lines, disk.diskNumber);
  return bytes;
}

// The sidecar's records of the disks, numbered as saved.
std::string PackedSums(std::span<const NewDisk> disks) {
  std::string bytes;
  for (const NewDisk& disk : disks) {
    if (disk.sums != nullptr) {
      DiskSums sums = *disk.sums;
      sums.diskNumber = disk.diskNumber;
      bytes += PackDiskSums(sums);
    }
    if (disk.match != nullptr) {
      DiskMatch match = *disk.match;
      match.diskNumber = disk.diskNumber;
      bytes += PackDiskMatch(match);
    }
    if (disk.fileSums.size() != disk.lines.size()) continue;
    const std::int64_t first = LeadingNumber(disk.record.FirstFile);
    for (std::size_t i = 0; i < disk.fileSums.size(); ++i) {
      if (disk.fileSums[i].crc32.empty()) continue;
      FileSums file = disk.fileSums[i];
      file.fileRecord = static_cast<std::int32_t>(first + static_cast<std::int64_t>(i));
      file.diskNumber = disk.diskNumber;
      file.name = FileLineName(disk.lines[i]);
      bytes += PackFileSums(file);
    }
  }
  return bytes;
}

// The disk records, a run of consecutive numbers in one write.
bool WriteDiskRecords(CatalogChange& change, std::span<const NewDisk> disks) {
  // Disks numbered 5, 6, 7 and 9 make two writes: three records at 5, then one at 9. A number that
  // repeats or goes down also starts a new run.
  for (std::size_t i = 0; i < disks.size();) {
    std::string run = PackDiskRecord(disks[i].record);
    std::size_t end = i + 1;
    while (end < disks.size() && disks[end].diskNumber == disks[end - 1].diskNumber + 1)
      run += PackDiskRecord(disks[end++].record);
    if (!change.WriteRecords(CatalogFile::Disks, disks[i].diskNumber, run)) return false;
    i = end;
  }
  return change.Sync(CatalogFile::Disks);
}

// Moves the movable new disks past firstFreeDisk when another program took
// the lowest of their numbers; false when a new disk that may not move is
// taken, or moving would pass the last number the format holds.
bool MoveTakenNumbers(std::span<NewDisk> disks, std::int32_t firstFreeDisk, std::int32_t& refused) {
  std::int32_t lowestMovable = HighestDiskNumber + 1;
  for (const NewDisk& disk : disks) {
    if (!disk.numberIsNew || disk.diskNumber >= firstFreeDisk) continue;
    if (!disk.movesIfTaken) {
      refused = disk.diskNumber;
      return false;
    }
    lowestMovable = std::min(lowestMovable, disk.diskNumber);
  }
  if (lowestMovable > HighestDiskNumber) return true;
  const std::int32_t step = firstFreeDisk - lowestMovable;
  for (const NewDisk& disk : disks)
    if (disk.numberIsNew && disk.movesIfTaken && disk.diskNumber + std::int64_t{step} > HighestDiskNumber) {
      refused = disk.diskNumber;
      return false;
    }
  for (NewDisk& disk : disks) {
    if (!disk.numberIsNew || !disk.movesIfTaken) continue;
    disk.diskNumber += step;
    disk.record.DiskNo = DiskNumberText(disk.diskNumber);
  }
  return true;
}

}  // namespace

CatalogWrite SaveNewDisks(std::string_view base, std::span<NewDisk> disks, CatalogTail* mended) {
  for (const NewDisk& disk : disks)
    if (disk.diskNumber < 1 || disk.diskNumber > HighestDiskNumber)
      return Refused("disk number " + std::to_string(disk.diskNumber) + " out of range");
  if (CatalogWrite made = CreateCatalogFiles(base); !made) return made;
  CatalogChange change(base);
  CatalogTail tail;
  // Nothing is cut: what lies past every disk's range is either a change
  // that never finished, which its journal put back when the change took
  // the catalogue, or records the catalogue keeps (the earlier files of a
  // disk saved again with fewer).
  if (!change.ReadTail(tail)) return change.Undo();
  if (mended != nullptr) *mended = tail;
  const std::int32_t firstFreeDisk = NextRecordNumber(tail.diskBytes, DiskRecordLength);
  const std::int32_t firstFile = NextFileRecordNumber(tail.fileBytes, tail.highestClaimedFile);
  if (std::int32_t taken = 0; !MoveTakenNumbers(disks, firstFreeDisk, taken)) {
    (void)change.Finish();
    return Refused(CatalogFileName(base, CatalogFile::Disks) + ": disk " + DiskNumberText(taken) +
                   " was saved by another program meanwhile");
  }
  if (!NumberFileRecords(disks, firstFile)) {
    (void)change.Finish();
    return Refused(CatalogFileName(base, CatalogFile::Files) + ": too many file records");
  }
  const std::string sums = PackedSums(disks);
  // Opened before the first write, so its journal keeps it; one that may
  // not be made there is left out, but a failing disk fails the save.
  const bool withSums = !sums.empty() && change.OpenSums();
  if (!sums.empty() && !withSums && !change.SumsRefused()) return change.Undo();
  if (!change.WriteRecords(CatalogFile::Files, firstFile, PackedFiles(disks)) || !change.Sync(CatalogFile::Files) ||
      (withSums && (!change.AppendSums(sums) || !change.SyncSums())) || !WriteDiskRecords(change, disks))
    return change.Undo();
  return change.Finish();
}

}  // namespace calvo
