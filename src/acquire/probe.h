// Probing a drive: every file of every directory, the free space, and the
// disk type from the boot sector.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "acquire/boot_sector.h"
#include "acquire/disk_services.h"

// Free bytes of the drive ("A" ... "G"; only the first letter counts) as
// digits without a leading blank, or "ERROR" after a message box.
std::string FreeSpaceText(const std::string& drive);

// The most free bytes a disk record holds: its FreeSpace field has eight
// characters.
constexpr std::uint64_t MostFreeBytesShown = 99'999'999;
// Free bytes from the four words of the free-space answer: sectors per
// cluster x bytes per sector x free clusters, the words read unsigned and
// the result capped at MostFreeBytesShown, so that a large FAT16 volume
// never shows a negative or cut-off figure.
std::uint64_t FreeBytesOf(const FreeSpaceRecord& record);

// Walks the disk in drive "A" or "B" into TextArray, FileLineCount and
// SubDirCount, and sets CurrentFreeSpace and CurrentDiskType ("ERROR" when
// the disk cannot be read). Leaves its notice box on the screen.
void ProbeDrive(const std::string& drive);

// A failed boot-sector read gives zeros: it is read again up to this many
// times more.
constexpr int BootSectorRetries = 5;
// Reads the boot sector of drive "A" or "B" and then its free space into
// CurrentFreeSpace, again while the sector reads as zeros, at most
// 1 + BootSectorRetries times; each try shows the reading notice, then runs
// eachTry. False when the free space cannot be read (CurrentFreeSpace is
// "ERROR"); otherwise boot holds the last sector read.
bool ReadBootSectorRetrying(const std::string& drive, BootSectorFields& boot,
                            const std::function<void()>& eachTry = {});

// Cylinder 0, head 0, sector 1 of drive "A" (BIOS drive 0) or "B" (1).
SectorAddress BootSectorAddress(const std::string& drive);
