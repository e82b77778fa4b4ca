/*
 * Fills temporary folders with small files to stand as the disk in drive A, and reads a drive's
 * first sector to tell what kind of disk answers.
 */
#include "example_disks.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "drives/drives.h"

namespace calvo {

static std::string HelloFolder(const TempDir& folder) {
  std::ofstream(folder.Path() + "/HELLO.TXT") << "hello";
  return folder.Path();
}

// The class has to declare folder ahead of drive: members are built in that order, and HelloFolder
// writes into the folder.
HelloFolderInA::HelloFolderInA() : folder(), drive('A', HelloFolder(folder)) {}

static std::string BootFolder(const TempDir& folder) {
  std::ofstream(folder.Path() + "/IO.SYS") << "io";
  std::ofstream(folder.Path() + "/MSDOS.SYS") << "msdos";
  return folder.Path();
}

BootFolderInA::BootFolderInA() : folder(), drive('A', BootFolder(folder)) {}

bool BootSectorReadsAsZeros(char drive) {
  SectorData sector{};
  ReadDriveSector(drive, 0, 0, 1, sector);
  // These two bytes hold the sector size, which is never zero in a valid FAT boot sector.
  return sector[11] == 0 && sector[12] == 0;
}

bool MountedDeviceIsReadable(char drive) {
  SectorData sector{};
  ReadDriveSector(drive, 0, 0, 1, sector);
  // The sector made for a folder names this program as its system.
  return std::string_view(reinterpret_cast<const char*>(sector.data()) + 3, 8) != "CALVODIR";
}

}  // namespace calvo
