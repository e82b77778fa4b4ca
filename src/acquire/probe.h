// Probing a drive: every file of every directory, the free space, and the
// disk type from the boot sector.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "acquire/boot_sector.h"
#include "acquire/disk_services.h"

namespace calvo {

// What the forms show in the disk type and free space of a disk that could
// not be read; the disk editor refuses to save a form that shows it as the
// type.
constexpr const char* UnreadDiskText = "ERROR";

// Free bytes of the drive ("A" ... "G"; only the first letter counts) as
// digits without a leading blank; none after the message box that says it
// could not be read.
std::optional<std::string> ReadFreeSpace(const std::string& drive);
// The same as the forms show it: UnreadDiskText when it could not be read.
std::string FreeSpaceText(const std::string& drive);

// The most free bytes a disk record holds: its FreeSpace field has eight
// characters.
constexpr std::uint64_t MostFreeBytesShown = 99'999'999;
// Free bytes from the four words of the free-space answer: sectors per
// cluster x bytes per sector x free clusters, the words read unsigned and
// the result capped at MostFreeBytesShown, so that a large FAT16 volume
// never shows a negative or cut-off figure.
std::uint64_t FreeBytesOf(const FreeSpaceRecord& record);

// Where a probe stopped: the walk of the directories, or the free space
// after it (the boot sector itself never fails: a failed read is zeros).
enum class ProbeFailure { None, DirectoryUnreadable, FreeSpaceUnreadable };

// What a probe found. The file lines are where the walk leaves them, in
// TextArray from element 1 (ListAllFiles).
struct DriveProbe {
  ProbeFailure failure = ProbeFailure::None;
  std::int32_t fileLines = 0;
  std::int32_t subDirectories = 0;
  std::string freeSpace;  // digits; empty when not read
  std::string diskType;   // DiskTypeText of the boot sector; empty on a failure
  // A sub-directory could not be listed and the probe went on without it
  // (see ProbeDrive's 'keepPartOfWalk'): the lines are those read before.
  bool partRead = false;
  bool ok() const { return failure == ProbeFailure::None; }
};

// Walks the disk in drive "A" or "B" (ListAllFiles), then reads its boot
// sector and free space. Leaves its notice box on the screen.
// With 'keepPartOfWalk', a sub-directory that cannot be listed ends the
// walk without failing the probe: the lines read up to it stay, and
// 'partRead' says so (a batch add keeps such a disk; the screens do not).
DriveProbe ProbeDrive(const std::string& drive, bool keepPartOfWalk = false);
// The screens' side of a probe: FileLineCount, SubDirCount,
// CurrentFreeSpace and CurrentDiskType as the forms show them. A disk that
// could not be walked shows UnreadDiskText as its type and keeps the free
// space on show; one whose free space could not be read shows it in both.
void ShowProbe(const DriveProbe& probe);

// A failed boot-sector read gives zeros: it is read again up to this many
// times more.
constexpr int BootSectorRetries = 5;
// The boot sector of a drive and its free space read after it.
struct BootSectorRead {
  BootSectorFields boot;
  std::optional<std::string> freeSpace;  // none: not read (after its message)
};
// Reads the boot sector of drive "A" or "B" and then its free space, again
// while the sector reads as zeros, at most 1 + BootSectorRetries times;
// each try shows the reading notice, then runs eachTry. Stops at a free
// space that cannot be read; otherwise boot holds the last sector read.
BootSectorRead ReadBootSectorRetrying(const std::string& drive, const std::function<void()>& eachTry = {});

// Cylinder 0, head 0, sector 1 of drive "A" (BIOS drive 0) or "B" (1).
SectorAddress BootSectorAddress(const std::string& drive);

}  // namespace calvo
