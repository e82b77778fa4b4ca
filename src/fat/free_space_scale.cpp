/*
 * Expresses byte counts as DOS clusters, doubling the cluster size until the total fits and then
 * dividing both counts by it.
 */
#include "fat/free_space_scale.h"

#include <algorithm>

namespace calvo {

namespace {

constexpr std::uint64_t SectorBytes = 512;
constexpr std::uint64_t MaxSectorsPerCluster = 128;
constexpr std::uint64_t MaxClusters = 32767;
// The most the catalogue's eight-digit free-space field can hold.
constexpr std::uint64_t MaxFreeBytes = 99999999;

}  // namespace

DriveFreeSpace ScaleFreeSpace(std::uint64_t freeBytes, std::uint64_t totalBytes) {
  freeBytes = std::min({freeBytes, totalBytes, MaxFreeBytes});
  std::uint64_t sectorsPerCluster = 1;
  // For 100,000,000 bytes the counts run 195312, 97656, 48828 and 24414, so the loop stops at 8
  // sectors.
  while (sectorsPerCluster < MaxSectorsPerCluster && totalBytes / (SectorBytes * sectorsPerCluster) > MaxClusters) {
    sectorsPerCluster *= 2;
  }
  const std::uint64_t clusterBytes = SectorBytes * sectorsPerCluster;
  DriveFreeSpace space;
  space.sectorsPerCluster = static_cast<std::uint16_t>(sectorsPerCluster);
  space.bytesPerSector = static_cast<std::uint16_t>(SectorBytes);
  // The cap takes effect only when even 128-sector clusters are too many.
  space.totalClusters = static_cast<std::uint16_t>(std::min(totalBytes / clusterBytes, MaxClusters));
  space.freeClusters = static_cast<std::uint16_t>(std::min(freeBytes / clusterBytes, MaxClusters));
  return space;
}

}  // namespace calvo
