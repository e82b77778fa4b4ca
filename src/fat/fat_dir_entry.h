// One 32-byte directory slot of a FAT volume, decoded the way the DOS
// directory search reports it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fat/dos_entry.h"

namespace calvo {

inline constexpr std::size_t DirSlotBytes = 32;

namespace DirSlotOffset {
inline constexpr std::size_t Name = 0;       // 8 bytes, blank padded
inline constexpr std::size_t Extension = 8;  // 3 bytes, blank padded
inline constexpr std::size_t Attributes = 11;
inline constexpr std::size_t Time = 22;
inline constexpr std::size_t Date = 24;
inline constexpr std::size_t StartCluster = 26;
inline constexpr std::size_t Size = 28;
}  // namespace DirSlotOffset

inline constexpr std::uint8_t AttrVolumeLabel = 0x08;
inline constexpr std::uint8_t AttrDirectory = 0x10;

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

}  // namespace calvo
