#include "platform/drives/free_space_scale.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kSectorBytes = 512;
constexpr std::uint64_t kMaxSectorsPerCluster = 128;
constexpr std::uint64_t kMaxClusters = 32767;
// The most the catalogue's eight-digit free-space field can hold.
constexpr std::uint64_t kMaxFreeBytes = 99999999;

}  // namespace

DriveFreeSpace ScaleFreeSpace(std::uint64_t freeBytes, std::uint64_t totalBytes) {
  freeBytes = std::min({freeBytes, totalBytes, kMaxFreeBytes});
  std::uint64_t sectorsPerCluster = 1;
  while (sectorsPerCluster < kMaxSectorsPerCluster &&
         totalBytes / (kSectorBytes * sectorsPerCluster) > kMaxClusters) {
    sectorsPerCluster *= 2;
  }
  const std::uint64_t clusterBytes = kSectorBytes * sectorsPerCluster;
  DriveFreeSpace space;
  space.sectorsPerCluster = static_cast<std::uint16_t>(sectorsPerCluster);
  space.bytesPerSector = static_cast<std::uint16_t>(kSectorBytes);
  space.totalClusters =
      static_cast<std::uint16_t>(std::min(totalBytes / clusterBytes, kMaxClusters));
  space.freeClusters =
      static_cast<std::uint16_t>(std::min(freeBytes / clusterBytes, kMaxClusters));
  return space;
}
