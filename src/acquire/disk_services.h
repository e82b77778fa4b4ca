// The five small services through which the catalogue reaches the floppy
// drives: directory search (first and next entry), one raw sector, the free
// space of a drive, and switching the break key off. The sector and the
// free space come in the fixed byte layouts that the callers parse
// themselves, the directory entries as the drive lists them; here they are
// served by the drive layer instead of DOS and the BIOS.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drives/drives.h"

namespace calvo {

// What one step of a directory search gives. NoEntry is the ordinary end
// (nothing matches, or no more entries); Failed is a failed DOS call (no
// disk, unreadable disk, directory path not found), which the caller
// reports. A found entry comes as the drive lists it.
enum class SearchStatus { Found, NoEntry, Failed };
struct DirSearchStep {
  SearchStatus status = SearchStatus::NoEntry;
  DosDirEntry entry;
};

// Starts the one directory search ("A:*.*", "A:\*.*", "A:GAMES\*.*",
// "A:\GAMES\DOOM\*.*") and gives its first entry; abandons any search in
// progress. Every kind of entry is found: files (hidden and system ones
// too), sub-directories with "." and "..", and the volume label.
DirSearchStep FindFirst(std::string_view pattern);
// The next entry of the search the last FindFirst started; NoEntry when
// there is none, or when no search was started.
DirSearchStep FindNext();

// Cylinder, 1-based sector, head, BIOS drive (0 = A:, 1 = B:).
using SectorAddress = std::array<std::uint8_t, 4>;
// One sector, asked once; 512 zero bytes when it cannot be read.
SectorData ReadSector(const SectorAddress& address);

// Four 16-bit LE words, as DOS function 36h leaves them in its registers.
namespace FreeSpaceRecordOffset {
constexpr std::size_t SectorsPerCluster = 0;  // 0xFFFF for a drive DOS does not know
constexpr std::size_t FreeClusters = 2;
constexpr std::size_t BytesPerSector = 4;
constexpr std::size_t TotalClusters = 6;
}  // namespace FreeSpaceRecordOffset
constexpr std::size_t FreeSpaceRecordBytes = 8;
using FreeSpaceRecord = std::array<std::uint8_t, FreeSpaceRecordBytes>;
struct FreeSpaceResult {
  bool ok = false;  // false: the DOS call failed (no disk, unreadable)
  FreeSpaceRecord record{};
};
// driveCode 1 = A:, 2 = B:, ... 7 = G:. Only A: and B: hold disks here;
// other codes give the 0xFFFF answer of an unknown drive.
FreeSpaceResult GetFreeSpace(std::uint8_t driveCode);

// flag 0: the interrupt, quit and suspend keys are ignored from now on (the
// old handlers are saved on the first call); any other flag puts the saved
// handlers back.
void DisableBreak(int flag);

}  // namespace calvo
