// BIOS sector reads from a raw image: cylinder/head/sector to a sector
// number through the geometry in the image's own boot sector.
#pragma once

#include <array>
#include <cstdint>

#include "platform/drives/sector_data.h"
#include "platform/drives/image_source.h"

namespace calvo {

// The boot sector (0, 0, 1) is always the first 512 bytes, returned raw
// whatever they hold. Other sectors need a plausible geometry and an
// address inside it. For sectors larger than 512 bytes the first 512 are
// returned; smaller ones are padded with zeros. False, with 'data' all
// zeros, when the sector cannot be read.
bool ReadImageSector(const ByteSource& source, int cylinder, int head, int sector,
                     SectorData& data);

}  // namespace calvo
