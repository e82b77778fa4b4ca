// The parameter block of a floppy's boot sector, as the probe and the disk
// information screen read it, and the disk type that its total size gives.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace calvo {

struct BootSectorFields {
  std::string formattedUnder;  // the 8 bytes at offset 3, as stored
  std::int16_t bytesPerSector = 0;
  std::uint8_t sectorsPerCluster = 0;
  std::int16_t reservedSectors = 0;
  std::uint8_t numberOfFats = 0;
  std::int16_t rootEntries = 0;
  std::int16_t totalSectors = 0;
  std::uint8_t mediaByte = 0;
  std::int16_t sectorsPerFat = 0;
  std::int16_t sectorsPerTrack = 0;
  std::int16_t heads = 0;
  std::int16_t hiddenSectors = 0;  // the low word only
};

// The 16-bit fields are read as signed numbers, as they always were.
BootSectorFields ParseBootSector(std::span<const std::uint8_t> sector);

// Bytes per sector times the total number of sectors (fits 32 bits).
std::int32_t TotalBytes(const BootSectorFields& fields);

// The class of a disk by its total bytes: the first bound it exceeds.
enum class DiskClass { HighDensity35, HighDensity525, DoubleDensity35, DoubleDensity525, SingleDensity525, Invalid };
DiskClass ClassOfTotalBytes(std::int32_t totalBytes);

// The type text a disk record stores: "3 1/2 HD" ... "5 1/4 SD", "INVALID".
std::string DiskTypeText(DiskClass diskClass);
// The type as the information screen shows it: "5 1/4 SS" for a
// single-sided disk, nothing for an invalid one, else the stored text.
std::string DiskTypeShown(DiskClass diskClass);

}  // namespace calvo
