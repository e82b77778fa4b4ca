/*
 * Gathers what the forms show about a disk. ProbeDrive walks the directories, then reads the boot
 * sector and the free space together, and stops at the first step that fails. The walk leaves its
 * counts in shared variables; ProbeDrive copies them into the DriveProbe, and ShowProbe writes
 * them back with the free space and disk type.
 */
#include "acquire/probe.h"

#include <algorithm>

#include <span>

#include "acquire/boot_sector.h"
#include "acquire/disk_messages.h"
#include "acquire/tree_scan.h"
#include "text/ascii_case.h"
#include "bytes/byte_order.h"
#include "platform/end_request.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

std::uint8_t DosDriveCode(const std::string& drive) {
  // An empty text becomes letter 0, which fails the range test like any other non-letter; "c"
  // gives 3.
  char letter = drive.empty() ? 0 : UpperAscii(drive[0]);
  if (letter < 'A' || letter > 'G') return 0;  // no such drive for DOS
  return static_cast<std::uint8_t>(letter - 'A' + 1);
}

}  // namespace

SectorAddress BootSectorAddress(const std::string& drive) {
  // Whatever does not start with B or b, an empty text included, reads drive 0.
  std::uint8_t biosDrive = (!drive.empty() && (drive[0] == 'B' || drive[0] == 'b')) ? 1 : 0;
  return SectorAddress{0, 1, 0, biosDrive};
}

std::optional<std::string> ReadFreeSpace(const std::string& drive) {
  FreeSpaceResult space = GetFreeSpace(DosDriveCode(drive));
  if (!space.ok) {
    DiskErrorBox("ERROR READING FREE SPACE!!!", 2);
    return std::nullopt;
  }
  return std::to_string(FreeBytesOf(space.record));
}

std::string FreeSpaceText(const std::string& drive) { return ReadFreeSpace(drive).value_or(UnreadDiskText); }

std::uint64_t FreeBytesOf(const FreeSpaceRecord& record) {
  std::span<const std::uint8_t> words(record);
  // The first factor is widened so that the whole product is 64-bit: 64 x 512 x 65,000 gives
  // 2,129,920,000, which is then capped to 99,999,999.
  std::uint64_t bytes = std::uint64_t{ReadLe16(words, FreeSpaceRecordOffset::SectorsPerCluster)} *
                        ReadLe16(words, FreeSpaceRecordOffset::BytesPerSector) *
                        ReadLe16(words, FreeSpaceRecordOffset::FreeClusters);
  return std::min(bytes, MostFreeBytesShown);
}

BootSectorRead ReadBootSectorRetrying(const std::string& drive, const std::function<void()>& eachTry) {
  BootSectorRead read;
  for (int attempt = 0;; ++attempt) {
    HonourEndRequest();
    DiskNotice("READING DISK BOOT SECTOR!");
    // Calling an empty std::function would throw, and the default argument is an empty one.
    if (eachTry) eachTry();
    read.boot = ParseBootSector(ReadSector(BootSectorAddress(drive)));
    read.freeSpace = ReadFreeSpace(drive);
    if (!read.freeSpace) return read;
    // Zero bytes per sector marks a failed read. Attempts run from 0 to 5, so the sixth read is
    // returned even if it is zeros.
    if (read.boot.bytesPerSector != 0 || attempt >= BootSectorRetries) return read;
  }
}

DriveProbe ProbeDrive(const std::string& drive, bool keepPartOfWalk) {
  DriveProbe probe;
  const bool walked = ListAllFiles(drive);
  // Copied before the failure test, so a failed probe still carries the counts reached.
  probe.fileLines = FileLineCount;
  probe.subDirectories = SubDirCount;
  probe.partRead = !walked;
  if (!walked && !keepPartOfWalk) {
    probe.failure = ProbeFailure::DirectoryUnreadable;
    return probe;
  }
  BootSectorRead read = ReadBootSectorRetrying(drive);
  if (!read.freeSpace) {
    probe.failure = ProbeFailure::FreeSpaceUnreadable;
    return probe;
  }
  probe.freeSpace = *read.freeSpace;
  probe.diskType = DiskTypeText(ClassOfTotalBytes(TotalBytes(read.boot)));
  return probe;
}

void ShowProbe(const DriveProbe& probe) {
  FileLineCount = probe.fileLines;
  SubDirCount = probe.subDirectories;
  switch (probe.failure) {
    case ProbeFailure::None:
      CurrentFreeSpace = probe.freeSpace;
      CurrentDiskType = probe.diskType;
      break;
    case ProbeFailure::DirectoryUnreadable:
      CurrentDiskType = UnreadDiskText;
      break;
    case ProbeFailure::FreeSpaceUnreadable:
      CurrentFreeSpace = UnreadDiskText;
      CurrentDiskType = UnreadDiskText;
      break;
  }
}

}  // namespace calvo
