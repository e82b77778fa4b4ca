/*
 * Decodes a boot sector's parameter block and derives a disk type from it. ParseBootSector fills
 * the fields, TotalBytes multiplies two of them, ClassOfTotalBytes turns the product into a class,
 * and the two text functions name that class. No state is kept between calls.
 */
#include "acquire/boot_sector.h"

#include "bytes/byte_order.h"
#include "media/fat_layout.h"

namespace calvo {

namespace {

// A stored value of 0x8000 or more comes out negative: 0xFFFF gives -1.
std::int16_t ReadSigned16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(ReadLe16(bytes, offset));
}

struct ClassRow {
  std::int32_t above;
  DiskClass diskClass;
};
// Tested in this order; the first bound the total exceeds wins.
constexpr ClassRow ClassTable[] = {
    {1440000, DiskClass::HighDensity35},   {1200000, DiskClass::HighDensity525},  {720000, DiskClass::DoubleDensity35},
    {360000, DiskClass::DoubleDensity525}, {180000, DiskClass::SingleDensity525},
};

}  // namespace

BootSectorFields ParseBootSector(std::span<const std::uint8_t> sector) {
  BootSectorFields f;
  for (std::size_t i = 0; i < 8; ++i)
    f.formattedUnder += static_cast<char>(ReadLe8(sector, BootSectorOffset::OemName + i));
  f.bytesPerSector = ReadSigned16(sector, BootSectorOffset::BytesPerSector);
  f.sectorsPerCluster = ReadLe8(sector, BootSectorOffset::SectorsPerCluster);
  f.reservedSectors = ReadSigned16(sector, BootSectorOffset::ReservedSectors);
  f.numberOfFats = ReadLe8(sector, BootSectorOffset::FatCount);
  f.rootEntries = ReadSigned16(sector, BootSectorOffset::RootEntries);
  f.totalSectors = ReadSigned16(sector, BootSectorOffset::TotalSectors16);
  f.mediaByte = ReadLe8(sector, BootSectorOffset::Media);
  f.sectorsPerFat = ReadSigned16(sector, BootSectorOffset::SectorsPerFat);
  f.sectorsPerTrack = ReadSigned16(sector, BootSectorOffset::SectorsPerTrack);
  f.heads = ReadSigned16(sector, BootSectorOffset::Heads);
  f.hiddenSectors = ReadSigned16(sector, BootSectorOffset::HiddenSectors);
  return f;
}

std::int32_t TotalBytes(const BootSectorFields& fields) {
  // Two signed 16-bit factors: the product always fits 32 bits.
  return static_cast<std::int32_t>(fields.bytesPerSector) * fields.totalSectors;
}

DiskClass ClassOfTotalBytes(std::int32_t totalBytes) {
  // The bounds are exclusive and fall from row to row, so the order of the table decides the
  // result. 2880 sectors of 512 bytes make 1474560, above 1440000: HighDensity35. 1440 sectors
  // make 737280, which passes only from the 720000 row on: DoubleDensity35. A total of 180000 or
  // less, zero and negative ones included, is Invalid.
  for (const ClassRow& row : ClassTable)
    if (totalBytes > row.above) return row.diskClass;
  return DiskClass::Invalid;
}

std::string DiskTypeText(DiskClass diskClass) {
  switch (diskClass) {
    case DiskClass::HighDensity35:
      return "3 1/2 HD";
    case DiskClass::HighDensity525:
      return "5 1/4 HD";
    case DiskClass::DoubleDensity35:
      return "3 1/2 DD";
    case DiskClass::DoubleDensity525:
      return "5 1/4 DD";
    case DiskClass::SingleDensity525:
      return "5 1/4 SD";
    case DiskClass::Invalid:
      // Leaves the switch for the return below, which also serves a value outside the enumeration.
      break;
  }
  return "INVALID";
}

std::string DiskTypeShown(DiskClass diskClass) {
  if (diskClass == DiskClass::SingleDensity525) return "5 1/4 SS";
  if (diskClass == DiskClass::Invalid) return "";
  // The other classes share the stored text, so a change there shows on the screen too.
  return DiskTypeText(diskClass);
}

}  // namespace calvo
