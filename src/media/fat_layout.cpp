/*
 * Turns the parameter block of a boot sector into checked region offsets, a cluster count and a
 * FAT type, and separately into a BIOS geometry. A disk without a valid block is matched by its
 * media byte against a small table, and the matching row is written out as a synthetic parameter
 * block. That block then goes through the same parsers as a real one, so both kinds of disk meet
 * the same checks. The functions keep no state and report a refusal as an empty optional.
 */
#include "media/fat_layout.h"

#include "bytes/byte_order.h"

namespace calvo {

namespace {

constexpr std::uint32_t DirEntryBytes = 32;
constexpr std::uint32_t MaxClusterBytes = 32768;

bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// 0xF0 and 0xF8..0xFF are the media bytes DOS ever wrote.
bool IsMediaByte(std::uint8_t media) { return media == 0xF0 || media >= 0xF8; }

// Entries 0 and 1 belong to no cluster, hence the 2 added. A FAT12 entry takes one and a half
// bytes, rounded up: 315 clusters give 317 entries and (951 + 1) / 2 = 476 bytes.
std::uint64_t FatBytesFor(FatType type, std::uint32_t clusterCount) {
  std::uint64_t entries = std::uint64_t{clusterCount} + 2;
  return type == FatType::Fat12 ? (entries * 3 + 1) / 2 : entries * 2;
}

// One reserved sector, two FATs and 512-byte sectors throughout; checked
// against the parameter blocks that a formatter writes for each size.
constexpr std::array<MediaFormat, 4> MediaFormats{{
    {0xFE, 320, 8, 1, 1, 1, 64},   // 160 KB
    {0xFC, 360, 9, 1, 1, 2, 64},   // 180 KB
    {0xFF, 640, 8, 2, 2, 1, 112},  // 320 KB
    {0xFD, 720, 9, 2, 2, 2, 112},  // 360 KB
}};

// The formats' figures are all below 65 536, so each fits its 16-bit field.
void WriteField16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  WriteLe16(bytes, offset, static_cast<std::uint16_t>(value));
}

}  // namespace

std::optional<MediaFormat> MediaFormatOf(std::span<const std::uint8_t> fatStart) {
  // The size test comes first because the span is empty when the FAT's start could not be read.
  if (fatStart.size() < 3 || fatStart[1] != 0xFF || fatStart[2] != 0xFF) return std::nullopt;
  for (const MediaFormat& format : MediaFormats) {
    if (format.media == fatStart[0]) return format;
  }
  return std::nullopt;
}

// Fields not written here stay zero. The 32-bit sector total can, since the 16-bit one is nonzero
// for each table row and ParseFatLayout then ignores it.
std::array<std::uint8_t, ParameterBlockBytes> ParameterBlockOf(const MediaFormat& format) {
  std::array<std::uint8_t, ParameterBlockBytes> block{};
  WriteField16(block, BootSectorOffset::BytesPerSector, 512);
  block[BootSectorOffset::SectorsPerCluster] = static_cast<std::uint8_t>(format.sectorsPerCluster);
  WriteField16(block, BootSectorOffset::ReservedSectors, 1);
  block[BootSectorOffset::FatCount] = 2;
  WriteField16(block, BootSectorOffset::RootEntries, format.rootEntries);
  WriteField16(block, BootSectorOffset::TotalSectors16, format.totalSectors);
  block[BootSectorOffset::Media] = format.media;
  WriteField16(block, BootSectorOffset::SectorsPerFat, format.sectorsPerFat);
  WriteField16(block, BootSectorOffset::SectorsPerTrack, format.sectorsPerTrack);
  WriteField16(block, BootSectorOffset::Heads, format.heads);
  return block;
}

std::optional<FatLayout> ParseDiskLayout(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> fatStart,
                                         std::uint64_t imageSize) {
  if (std::optional<FatLayout> layout = ParseFatLayout(boot, imageSize)) return layout;
  const std::optional<MediaFormat> format = MediaFormatOf(fatStart);
  if (!format) return std::nullopt;
  // The image size still applies, so a matching media byte does not save an image too short for
  // its root directory.
  return ParseFatLayout(ParameterBlockOf(*format), imageSize);
}

std::optional<DiskGeometry> ParseDiskGeometry(std::span<const std::uint8_t> boot,
                                              std::span<const std::uint8_t> fatStart) {
  // A boot sector with a valid parameter block decides alone; only a disk
  // without one is looked at as DOS 1.x would.
  if (ParseFatLayout(boot, UINT64_MAX)) return ParseGeometry(boot);
  // The UINT64_MAX above switches off the root directory's size check, as no image size is known
  // here.
  if (const std::optional<MediaFormat> format = MediaFormatOf(fatStart)) {
    return ParseGeometry(ParameterBlockOf(*format));
  }
  // A block refused as a FAT volume may still carry usable track and head counts.
  return ParseGeometry(boot);
}

bool IsPlausibleSectorSize(std::uint32_t bytesPerSector) {
  return IsPowerOfTwo(bytesPerSector) && bytesPerSector >= 128 && bytesPerSector <= 4096;
}

std::optional<FatLayout> ParseFatLayout(std::span<const std::uint8_t> boot, std::uint64_t imageSize) {
  if (boot.size() < ParameterBlockBytes) return std::nullopt;
  const std::uint32_t bytesPerSector = ReadLe16(boot, BootSectorOffset::BytesPerSector);
  const std::uint32_t sectorsPerCluster = ReadLe8(boot, BootSectorOffset::SectorsPerCluster);
  const std::uint32_t reserved = ReadLe16(boot, BootSectorOffset::ReservedSectors);
  const std::uint32_t fatCount = ReadLe8(boot, BootSectorOffset::FatCount);
  const std::uint32_t rootEntries = ReadLe16(boot, BootSectorOffset::RootEntries);
  const std::uint32_t sectorsPerFat = ReadLe16(boot, BootSectorOffset::SectorsPerFat);
  std::uint32_t totalSectors = ReadLe16(boot, BootSectorOffset::TotalSectors16);
  // The 16-bit total is zero when the count is kept in the 32-bit field.
  if (totalSectors == 0) totalSectors = ReadLe32(boot, BootSectorOffset::TotalSectors32);

  if (!IsPlausibleSectorSize(bytesPerSector)) return std::nullopt;
  // With 512-byte sectors, 64 per cluster gives exactly 32768 and passes, while 128 gives 65536
  // and is refused.
  if (!IsPowerOfTwo(sectorsPerCluster) || sectorsPerCluster * bytesPerSector > MaxClusterBytes) {
    return std::nullopt;
  }
  if (reserved == 0 || fatCount == 0 || fatCount > 2) return std::nullopt;
  // FAT32 volumes have zero in both fields, so they are turned away here.
  if (sectorsPerFat == 0 || rootEntries == 0) return std::nullopt;
  if (!IsMediaByte(ReadLe8(boot, BootSectorOffset::Media))) return std::nullopt;

  FatLayout layout;
  layout.bytesPerSector = bytesPerSector;
  layout.sectorsPerCluster = sectorsPerCluster;
  layout.totalSectors = totalSectors;
  layout.rootEntries = rootEntries;
  layout.clusterBytes = std::uint64_t{sectorsPerCluster} * bytesPerSector;
  layout.fatOffset = std::uint64_t{reserved} * bytesPerSector;
  layout.rootOffset = layout.fatOffset + std::uint64_t{fatCount} * sectorsPerFat * bytesPerSector;
  layout.rootBytes = std::uint64_t{rootEntries} * DirEntryBytes;
  if (layout.rootOffset + layout.rootBytes > imageSize) return std::nullopt;

  // Rounded up, because the data area starts on a sector boundary: 100 entries take 3200 bytes,
  // which is 7 sectors of 512.
  const std::uint64_t rootSectors = (layout.rootBytes + bytesPerSector - 1) / bytesPerSector;
  const std::uint64_t dataSector = layout.rootOffset / bytesPerSector + rootSectors;
  // Keeps the unsigned subtraction below from wrapping around, and also refuses a volume whose two
  // total fields are both zero.
  if (totalSectors <= dataSector) return std::nullopt;
  layout.dataOffset = dataSector * bytesPerSector;

  // Sectors left over after the last whole cluster are dropped. For the 320 KB format, data starts
  // at sector 1 + 2 + 7 = 10, so (640 - 10) / 2 = 315 clusters.
  const std::uint64_t clusters = (totalSectors - dataSector) / sectorsPerCluster;
  if (clusters == 0 || clusters > MaxFat16Clusters) return std::nullopt;
  layout.clusterCount = static_cast<std::uint32_t>(clusters);
  // The cluster count alone decides the type, and the type in turn sets the entry size used for
  // the FAT check.
  layout.type = clusters <= MaxFat12Clusters ? FatType::Fat12 : FatType::Fat16;

  // The FAT must have room for an entry for every cluster.
  layout.fatBytes = FatBytesFor(layout.type, layout.clusterCount);
  if (layout.fatBytes > std::uint64_t{sectorsPerFat} * bytesPerSector) {
    return std::nullopt;
  }
  return layout;
}

// Looks at three fields and none of the FAT ones, so it can succeed where ParseFatLayout refuses
// the same sector.
std::optional<DiskGeometry> ParseGeometry(std::span<const std::uint8_t> boot) {
  if (boot.size() < ParameterBlockBytes) return std::nullopt;
  DiskGeometry geometry;
  geometry.bytesPerSector = ReadLe16(boot, BootSectorOffset::BytesPerSector);
  geometry.sectorsPerTrack = ReadLe16(boot, BootSectorOffset::SectorsPerTrack);
  geometry.heads = ReadLe16(boot, BootSectorOffset::Heads);
  // The BIOS addresses at most 63 sectors per track and 256 heads.
  if (!IsPlausibleSectorSize(geometry.bytesPerSector) || geometry.sectorsPerTrack == 0 ||
      geometry.sectorsPerTrack > 63 || geometry.heads == 0 || geometry.heads > 256) {
    return std::nullopt;
  }
  return geometry;
}

}  // namespace calvo
