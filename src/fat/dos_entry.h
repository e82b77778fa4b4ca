// What DOS tells of a disk's directories and free space: the values the
// FAT reading, the folder drive and the archive members all give, and the
// drive layer hands on. Plain values, so that the readers below the drives
// share them without including the drives' entry point.
#pragma once

#include <cstdint>
#include <string>

namespace calvo {

// One directory entry as the DOS directory search reports it.
struct DosDirEntry {
  std::uint8_t attributes = 0;  // 0x01 read-only ... 0x20 archive
  std::uint16_t time = 0;       // FAT time: hours<<11 | minutes<<5 | seconds/2
  std::uint16_t date = 0;       // FAT date: (year-1980)<<9 | month<<5 | day
  std::uint32_t size = 0;
  std::string name;  // as DOS returns it: base, a dot and the extension when
                     // there is one ("COMMAND.COM", "README", ".", "..");
                     // the volume label in the same 8.3 form. CP437 bytes.
};

enum class DriveStatus {
  Ok,
  NoDisk,      // nothing in the drive (variable unset, path missing)
  NotFound,    // the directory path does not exist on the disk
  Unreadable,  // damaged image, I/O error, unsupported file system
};

// Free space as DOS function 36h reports it.
struct DriveFreeSpace {
  std::uint16_t sectorsPerCluster = 0;
  std::uint16_t freeClusters = 0;
  std::uint16_t bytesPerSector = 0;
  std::uint16_t totalClusters = 0;
};

}  // namespace calvo
