#include "platform/drives/image_sector.h"

#include <algorithm>
#include <span>

#include "platform/drives/disk_start.h"
#include "platform/drives/fat_layout.h"

namespace calvo {

namespace {

bool ReadBootSector(const ByteSource& source, SectorData& data) {
  return source.ReadAt(0, data);
}

bool ReadAddressed(const ByteSource& source, int cylinder, int head, int sector,
                   SectorData& data) {
  // A disk without a whole boot sector has no other sector either.
  if (source.Size() < SectorData{}.size()) return false;
  const std::optional<DiskStart> start = ReadDiskStart(source);
  if (!start) return false;
  const std::optional<DiskGeometry> geometry =
      ParseDiskGeometry(start->parameterBlock, start->FatStart());
  if (!geometry || cylinder < 0 || head < 0 || sector < 1 ||
      static_cast<std::uint32_t>(sector) > geometry->sectorsPerTrack ||
      static_cast<std::uint32_t>(head) >= geometry->heads) {
    return false;
  }
  const std::uint64_t lba =
      (std::uint64_t(cylinder) * geometry->heads + std::uint64_t(head)) *
          geometry->sectorsPerTrack +
      std::uint64_t(sector) - 1;
  const std::size_t length = std::min<std::size_t>(geometry->bytesPerSector, data.size());
  return source.ReadAt(lba * geometry->bytesPerSector,
                       std::span<std::uint8_t>(data).first(length));
}

}  // namespace

bool ReadImageSector(const ByteSource& source, int cylinder, int head, int sector,
                     SectorData& data) {
  data.fill(0);
  const bool isBoot = cylinder == 0 && head == 0 && sector == 1;
  const bool ok = isBoot ? ReadBootSector(source, data)
                         : ReadAddressed(source, cylinder, head, sector, data);
  if (!ok) data.fill(0);
  return ok;
}

}  // namespace calvo
