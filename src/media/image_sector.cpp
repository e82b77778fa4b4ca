/*
 * Turns a cylinder, head and sector into a byte offset in an image and reads the sector there into
 * a fixed buffer. Both public reads share one template and differ only in the geometry callable
 * they pass: one returns the cached value, the other parses the disk's start on each call that
 * needs it.
 */
#include "media/image_sector.h"

#include <algorithm>
#include <span>

#include "media/disk_start.h"

namespace calvo {

namespace {

std::optional<DiskGeometry> ReadGeometry(const ByteSource& source) {
  const std::optional<DiskStart> start = ReadDiskStart(source);
  if (!start) return std::nullopt;
  return ParseDiskGeometry(start->parameterBlock, start->FatStart());
}

bool ReadAddressed(const ByteSource& source, const std::optional<DiskGeometry>& geometry, int cylinder, int head,
                   int sector, SectorData& data) {
  // Sectors count from 1, cylinders and heads from 0; sector 0 of the first track would wrap the
  // subtraction below.
  if (!geometry || cylinder < 0 || head < 0 || sector < 1 ||
      static_cast<std::uint32_t>(sector) > geometry->sectorsPerTrack ||
      static_cast<std::uint32_t>(head) >= geometry->heads) {
    return false;
  }
  // With 2 heads and 9 sectors a track, 1/0/1 gives (1 * 2 + 0) * 9 + 1 - 1 = 18.
  const std::uint64_t lba =
      (std::uint64_t(cylinder) * geometry->heads + std::uint64_t(head)) * geometry->sectorsPerTrack +
      std::uint64_t(sector) - 1;
  const std::size_t length = std::min<std::size_t>(geometry->bytesPerSector, data.size());
  return source.ReadAt(lba * geometry->bytesPerSector, std::span<std::uint8_t>(data).first(length));
}

// geometryOf gives the geometry; it is asked only for a sector other than
// the boot sector of a disk that holds a whole boot sector.
template <typename GeometryOf>
bool ReadSector(const ByteSource& source, GeometryOf geometryOf, int cylinder, int head, int sector, SectorData& data) {
  data.fill(0);
  const bool isBoot = cylinder == 0 && head == 0 && sector == 1;
  // A disk without a whole boot sector has no other sector either.
  const bool ok =
      isBoot ? source.ReadAt(0, data)
             : source.Size() >= data.size() && ReadAddressed(source, geometryOf(), cylinder, head, sector, data);
  // A read can fail after filling part of the buffer, so it is cleared again.
  if (!ok) data.fill(0);
  return ok;
}

}  // namespace

const std::optional<DiskGeometry>& ImageSectors::Geometry() {
  // The flag is separate because null is also a result: a failed parse is kept, not retried.
  if (!geometryRead_) {
    geometry_ = ReadGeometry(*source_);
    geometryRead_ = true;
  }
  return geometry_;
}

bool ImageSectors::Read(int cylinder, int head, int sector, SectorData& data) {
  return ReadSector(
      *source_, [this]() -> const std::optional<DiskGeometry>& { return Geometry(); }, cylinder, head, sector, data);
}

bool ReadImageSector(const ByteSource& source, int cylinder, int head, int sector, SectorData& data) {
  return ReadSector(
      source, [&] { return ReadGeometry(source); }, cylinder, head, sector, data);
}

}  // namespace calvo
