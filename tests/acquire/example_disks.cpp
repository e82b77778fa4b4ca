#include "example_disks.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "drives/drives.h"

namespace calvo {

static std::string HelloFolder(const TempDir& folder) {
  std::ofstream(folder.Path() + "/HELLO.TXT") << "hello";
  return folder.Path();
}

HelloFolderInA::HelloFolderInA() : folder(), drive('A', HelloFolder(folder)) {}

bool BootSectorReadsAsZeros(char drive) {
  SectorData sector{};
  ReadDriveSector(drive, 0, 0, 1, sector);
  return sector[11] == 0 && sector[12] == 0;
}

}  // namespace calvo
