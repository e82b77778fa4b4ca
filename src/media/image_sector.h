// BIOS sector reads from a raw image: cylinder/head/sector to a sector
// number through the geometry in the image's own boot sector.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "media/fat_layout.h"
#include "media/image_source.h"
#include "media/sector_data.h"

namespace calvo {

// The boot sector (0, 0, 1) is always the first 512 bytes, returned raw
// whatever they hold, and needs no geometry. Other sectors need a
// plausible geometry (the boot sector's parameter block, or a DOS 1.x
// disk's media byte) and an address inside it. For sectors larger than 512
// bytes the first 512 are returned; smaller ones are padded with zeros.
// False, with 'data' all zeros, when the sector cannot be read.
//
// The sectors of one opened image: its geometry is read at the first read
// of a sector other than the boot sector, and kept for as long as this
// lives, so that many reads of one disk read its start once.
class ImageSectors {
 public:
  explicit ImageSectors(std::shared_ptr<const ByteSource> source) : source_(std::move(source)) {}

  bool Read(int cylinder, int head, int sector, SectorData& data);
  const ByteSource& Source() const { return *source_; }

 private:
  const std::optional<DiskGeometry>& Geometry();

  std::shared_ptr<const ByteSource> source_;
  std::optional<DiskGeometry> geometry_;  // null: none plausible, or not read yet
  bool geometryRead_ = false;
};

// One read, as a fresh ImageSectors over the source would give it.
bool ReadImageSector(const ByteSource& source, int cylinder, int head, int sector, SectorData& data);

}  // namespace calvo
