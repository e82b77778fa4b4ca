// One 32-byte directory slot of a FAT volume, decoded the way the DOS
// directory search reports it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/drives/drives.h"

inline constexpr std::size_t kDirSlotBytes = 32;

namespace dirslot {
inline constexpr std::size_t kName = 0;   // 8 bytes, blank padded
inline constexpr std::size_t kExtension = 8;  // 3 bytes, blank padded
inline constexpr std::size_t kAttributes = 11;
inline constexpr std::size_t kTime = 22;
inline constexpr std::size_t kDate = 24;
inline constexpr std::size_t kStartCluster = 26;
inline constexpr std::size_t kSize = 28;
}  // namespace dirslot

inline constexpr std::uint8_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;

struct FatDirSlot {
  DosDirEntry entry;
  std::uint32_t startCluster = 0;
};

enum class SlotKind {
  End,      // first byte 0x00: nothing after it counts
  Skipped,  // deleted entry or long-name slot
  Entry,
};

SlotKind DecodeDirSlot(std::span<const std::uint8_t> slot, FatDirSlot& out);

// "BASE.EXT" from the 11 name bytes: trailing blanks of each part dropped,
// no dot when the extension is blank, a leading 0x05 read as 0xE5.
std::string DosNameFromSlot(std::span<const std::uint8_t> slot);

// Whether a sub-directory entry is one the directory walk may descend into.
bool IsSubdirectorySlot(const FatDirSlot& slot);
