#include "acquire/disk_save.h"

#include <algorithm>
#include <span>
#include <string>

#include "acquire/walk_sums.h"
#include "platform/end_request.h"
#include "catalog/record_layout.h"
#include "catalog/save_disks.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

CatalogWrite Failure(std::string error) { return CatalogWrite{false, std::move(error)}; }

// Never past the end of TextArray, whatever the count says.
std::int32_t LinesToSave() { return std::clamp<std::int32_t>(FileLineCount, 0, TextArrayLimit); }

}  // namespace

DiskRecord FormDiskRecord() {
  DiskRecord record;
  record.DiskNo = CurrentDiskNo;
  record.DiskName = CurrentDiskName;
  record.Description = CurrentDescription;
  record.DiskType = CurrentDiskType;
  record.FreeSpace = CurrentFreeSpace;
  record.SetPart = CurrentSetPart;
  record.SetTotal = CurrentSetTotal;
  return record;
}

bool FileLinesFit() {
  return NextFileRecord >= 1 &&
         static_cast<std::int64_t>(NextFileRecord) + LinesToSave() - 1 <= HighestFileRecordNumber;
}

CatalogWrite SaveCurrentDisk(bool withFiles, bool numberIsNew) {
  // Honoured before the first write only: once the file records are
  // written the disk record follows, so the catalogue stays whole.
  HonourEndRequest();
  std::int64_t diskNumber = LeadingNumber(CurrentDiskNo);
  if (diskNumber < 1 || diskNumber > HighestDiskNumber)
    return Failure("disk number " + CurrentDiskNo + " out of range");
  std::int32_t lines = withFiles ? LinesToSave() : 0;
  // A file that refuses writes is found before anything is written.
  if (CatalogWrite writable = CatalogFileWritable(DatabaseName, CatalogFile::Disks); !writable) return writable;
  if (lines > 0) {
    if (!FileLinesFit()) return Failure("too many file records");
    if (CatalogWrite writable = CatalogFileWritable(DatabaseName, CatalogFile::Files); !writable) return writable;
  }
  NewDisk disk{static_cast<std::int32_t>(diskNumber), FormDiskRecord(),
               std::span<const std::string>(TextArray.data() + 1, static_cast<std::size_t>(lines)), numberIsNew,
               numberIsNew};
  // The hashes the probe's walk took go with the disk, silently, while the
  // lines of the probe are the walk's.
  const SumsForLines sums =
      WalkSumsFor(std::span<const std::string>(TextArray.data() + 1, static_cast<std::size_t>(LinesToSave())));
  const std::optional<DiskSums> diskSums = TakenDiskSums(sums.disk);
  disk.sums = diskSums ? &*diskSums : nullptr;
  const std::vector<FileSums> files = sums.files.Take();
  if (!files.empty()) disk.fileSums = std::span<const FileSums>(files).first(disk.lines.size());
  CatalogWrite saved = SaveNewDisks(DatabaseName, std::span<NewDisk>(&disk, 1));
  if (saved && disk.diskNumber != diskNumber) {
    CurrentDiskNo = disk.record.DiskNo;
    NextDiskRecord = std::max(NextDiskRecord, disk.diskNumber + 1);
  }
  return saved;
}

}  // namespace calvo
