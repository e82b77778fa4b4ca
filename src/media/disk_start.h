// The first bytes of a disk, from which its layout and its geometry are
// read: the boot sector's parameter block, and the start of the sector
// after it, where a DOS 1.x disk (which has no parameter block) keeps the
// media byte that says its format. Read once, by the FAT reader and by the
// BIOS sector reads alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "media/fat_layout.h"
#include "media/image_source.h"

namespace calvo {

struct DiskStart {
  std::array<std::uint8_t, ParameterBlockBytes> parameterBlock{};
  std::array<std::uint8_t, 3> fatStart{};
  bool fatStartRead = false;  // an image too short for it has no FAT anyway
  // The media byte and its filler, or nothing when they could not be read.
  std::span<const std::uint8_t> FatStart() const {
    return fatStartRead ? std::span<const std::uint8_t>(fatStart) : std::span<const std::uint8_t>{};
  }
};

// Null when not even the parameter block can be read.
std::optional<DiskStart> ReadDiskStart(const ByteSource& source);

}  // namespace calvo
