// The parameter block of a FAT12/FAT16 boot sector, checked and turned into
// the byte offsets of the volume's regions. Every value is range-checked
// before it is used, so no later division or multiplication can go wrong.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace calvo {

enum class FatType { Fat12, Fat16 };

// Offsets of the parameter block inside the boot sector.
namespace BootSectorOffset {
inline constexpr std::size_t OemName = 3;  // 8 bytes: the system it was formatted under
inline constexpr std::size_t BytesPerSector = 11;
inline constexpr std::size_t SectorsPerCluster = 13;
inline constexpr std::size_t ReservedSectors = 14;
inline constexpr std::size_t FatCount = 16;
inline constexpr std::size_t RootEntries = 17;
inline constexpr std::size_t TotalSectors16 = 19;
inline constexpr std::size_t Media = 21;
inline constexpr std::size_t SectorsPerFat = 22;
inline constexpr std::size_t SectorsPerTrack = 24;
inline constexpr std::size_t Heads = 26;
inline constexpr std::size_t HiddenSectors = 28;
inline constexpr std::size_t TotalSectors32 = 32;
}  // namespace BootSectorOffset
// Bytes of the boot sector that hold the parameter block's fields.
inline constexpr std::size_t ParameterBlockBytes = 36;

// The cluster counts that decide the FAT type.
inline constexpr std::uint32_t MaxFat12Clusters = 4084;
inline constexpr std::uint32_t MaxFat16Clusters = 65524;

struct FatLayout {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t totalSectors = 0;
  std::uint32_t rootEntries = 0;
  std::uint32_t clusterCount = 0;  // data clusters, numbered 2..count+1
  FatType type = FatType::Fat12;
  std::uint64_t fatOffset = 0;  // first FAT
  std::uint64_t fatBytes = 0;   // bytes of one FAT that hold real entries
  std::uint64_t rootOffset = 0;
  std::uint64_t rootBytes = 0;
  std::uint64_t dataOffset = 0;  // cluster 2
  std::uint64_t clusterBytes = 0;
};

// Null when the boot sector does not hold a FAT12/FAT16 volume that fits
// the rules (including a root directory that reaches past 'imageSize').
// The volume may still claim more sectors than the image has: reads past
// the end then fail one by one.
std::optional<FatLayout> ParseFatLayout(std::span<const std::uint8_t> boot, std::uint64_t imageSize);

// Disks of DOS 1.x carry no parameter block: DOS 2 and later know their
// layout from the media byte that starts the first FAT (the first bytes of
// the sector after the boot sector). One of the four 5.25-inch formats:
inline constexpr std::uint64_t Dos1FatOffset = 512;
struct MediaFormat {
  std::uint8_t media = 0;
  std::uint32_t totalSectors = 0;  // of 512 bytes
  std::uint32_t sectorsPerTrack = 0;
  std::uint32_t heads = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t sectorsPerFat = 0;
  std::uint32_t rootEntries = 0;
};
// The format of the media byte when 'fatStart' begins with it and the two
// 0xFF bytes that always follow it; null otherwise.
std::optional<MediaFormat> MediaFormatOf(std::span<const std::uint8_t> fatStart);
// A parameter block equivalent to the format, as DOS 2 builds one for such
// a disk: the first ParameterBlockBytes bytes of a boot sector holding it.
std::array<std::uint8_t, ParameterBlockBytes> ParameterBlockOf(const MediaFormat& format);

// The layout of a disk from its boot sector's parameter block, or, when
// that is not a valid one, from the media byte of a DOS 1.x disk.
// 'fatStart' holds the first bytes of the second sector.
std::optional<FatLayout> ParseDiskLayout(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> fatStart,
                                         std::uint64_t imageSize);

// The geometry needed to turn a BIOS cylinder/head/sector address into a
// sector number; null when the boot sector's values are not plausible.
struct DiskGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerTrack = 0;
  std::uint32_t heads = 0;
};
std::optional<DiskGeometry> ParseGeometry(std::span<const std::uint8_t> boot);
// The same, falling back to the media byte of a DOS 1.x disk.
std::optional<DiskGeometry> ParseDiskGeometry(std::span<const std::uint8_t> boot,
                                              std::span<const std::uint8_t> fatStart);

// A sector size a FAT volume can have: 128 to 4096, a power of two.
bool IsPlausibleSectorSize(std::uint32_t bytesPerSector);

}  // namespace calvo
