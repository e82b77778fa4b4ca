// The parameter block of a FAT12/FAT16 boot sector, checked and turned into
// the byte offsets of the volume's regions. Every value is range-checked
// before it is used, so no later division or multiplication can go wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

enum class FatType { Fat12, Fat16 };

// Offsets of the parameter block inside the boot sector.
namespace bpb {
inline constexpr std::size_t kOemName = 3;  // 8 bytes: the system it was formatted under
inline constexpr std::size_t kBytesPerSector = 11;
inline constexpr std::size_t kSectorsPerCluster = 13;
inline constexpr std::size_t kReservedSectors = 14;
inline constexpr std::size_t kFatCount = 16;
inline constexpr std::size_t kRootEntries = 17;
inline constexpr std::size_t kTotalSectors16 = 19;
inline constexpr std::size_t kMedia = 21;
inline constexpr std::size_t kSectorsPerFat = 22;
inline constexpr std::size_t kSectorsPerTrack = 24;
inline constexpr std::size_t kHeads = 26;
inline constexpr std::size_t kHiddenSectors = 28;
inline constexpr std::size_t kTotalSectors32 = 32;
inline constexpr std::size_t kSize = 36;  // bytes needed to hold the fields
}  // namespace bpb

// The cluster counts that decide the FAT type.
inline constexpr std::uint32_t kMaxFat12Clusters = 4084;
inline constexpr std::uint32_t kMaxFat16Clusters = 65524;

struct FatLayout {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t totalSectors = 0;
  std::uint32_t rootEntries = 0;
  std::uint32_t clusterCount = 0;  // data clusters, numbered 2..count+1
  FatType type = FatType::Fat12;
  std::uint64_t fatOffset = 0;    // first FAT
  std::uint64_t fatBytes = 0;     // bytes of one FAT that hold real entries
  std::uint64_t rootOffset = 0;
  std::uint64_t rootBytes = 0;
  std::uint64_t dataOffset = 0;   // cluster 2
  std::uint64_t clusterBytes = 0;
};

// Null when the boot sector does not hold a FAT12/FAT16 volume that fits
// the rules (including a root directory that reaches past 'imageSize').
// The volume may still claim more sectors than the image has: reads past
// the end then fail one by one.
std::optional<FatLayout> ParseFatLayout(std::span<const std::uint8_t> boot,
                                        std::uint64_t imageSize);

// The geometry needed to turn a BIOS cylinder/head/sector address into a
// sector number; null when the boot sector's values are not plausible.
struct DiskGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerTrack = 0;
  std::uint32_t heads = 0;
};
std::optional<DiskGeometry> ParseGeometry(std::span<const std::uint8_t> boot);

// A sector size a FAT volume can have: 128 to 4096, a power of two.
bool IsPlausibleSectorSize(std::uint32_t bytesPerSector);
