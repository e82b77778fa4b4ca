// The FAT type follows the cluster count alone; images built in memory
// hit the exact boundaries, which mkfs.fat will not make.
#include <gtest/gtest.h>

#include <optional>

#include "fat/fat_volume.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// A blank volume: 512-byte sectors, one sector per cluster, one reserved
// sector, one FAT of 'sectorsPerFat' sectors, a one-sector root directory.
std::vector<std::uint8_t> BlankVolume(std::uint32_t clusters, unsigned sectorsPerFat) {
  const std::uint32_t totalSectors = 1 + sectorsPerFat + 1 + clusters;
  std::vector<std::uint8_t> bytes(std::size_t{totalSectors} * 512);
  Poke16(bytes, 11, 512);
  Poke8(bytes, 13, 1);
  Poke16(bytes, 14, 1);
  Poke8(bytes, 16, 1);
  Poke16(bytes, 17, 16);
  if (totalSectors <= 0xFFFF) {
    Poke16(bytes, 19, totalSectors);
  } else {
    Poke32(bytes, 32, totalSectors);
  }
  Poke8(bytes, 21, 0xF8);
  Poke16(bytes, 22, sectorsPerFat);
  return bytes;
}

struct BoundaryCase {
  std::uint32_t clusters;
  std::optional<FatType> type;
};

TEST(FatLayout, TypeComesFromTheClusterCount) {
  const BoundaryCase cases[] = {
      {1, FatType::Fat12},    {4084, FatType::Fat12},  {4085, FatType::Fat16},
      {4086, FatType::Fat16}, {65524, FatType::Fat16}, {65525, std::nullopt},
  };
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.clusters);
    const std::vector<std::uint8_t> bytes = BlankVolume(c.clusters, 256);
    MemorySource source(bytes);
    const std::optional<FatVolume> volume = FatVolume::Open(source);
    ASSERT_EQ(volume.has_value(), c.type.has_value());
    if (!volume) continue;
    EXPECT_EQ(volume->Layout().type, *c.type);
    EXPECT_EQ(volume->Layout().clusterCount, c.clusters);
    const DriveFreeSpace space = volume->FreeSpace();
    EXPECT_EQ(space.freeClusters, c.clusters);
    EXPECT_EQ(space.totalClusters, c.clusters);
  }
}

TEST(FatLayout, FreeClustersCountOnlyRealClusters) {
  // The FAT has room for far more entries than there are clusters; the
  // zero entries past the last cluster are not free space.
  std::vector<std::uint8_t> bytes = BlankVolume(100, 9);
  PokeFat12(bytes, 512, 2, 0xFFF);
  PokeFat12(bytes, 512, 101, 0xFFF);  // the last cluster
  MemorySource source(bytes);
  const std::optional<FatVolume> volume = FatVolume::Open(source);
  ASSERT_TRUE(volume.has_value());
  EXPECT_EQ(volume->FreeSpace().freeClusters, 98);
}

TEST(FatLayout, Fat12EntriesArePacked) {
  std::vector<uint8_t> fat = {0xF0, 0xFF, 0xFF, 0x03, 0x40, 0x00, 0xFF, 0x0F};
  FatTable table(FatType::Fat12, 3, fat);
  EXPECT_EQ(table.Entry(2), 0x003u);
  EXPECT_EQ(table.Entry(3), 0x004u);
  EXPECT_EQ(table.Entry(4), 0xFFFu);
  EXPECT_EQ(table.Entry(100), 0u);  // outside the table
}

TEST(FatLayout, RandomBytesNeverHang) {
  // A cheap stand-in for fuzzing: pseudo-random volumes with a plausible
  // parameter block, listed from the root down one level.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes = BlankVolume(64, 1);
    for (std::size_t i = 512; i < bytes.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(next() & 0xFF);
    }
    MemorySource source(bytes);
    const std::optional<FatVolume> volume = FatVolume::Open(source);
    ASSERT_TRUE(volume.has_value());
    std::vector<DosDirEntry> entries;
    if (volume->List("", entries) != DriveStatus::Ok) continue;
    for (const DosDirEntry& entry : std::vector<DosDirEntry>(entries)) {
      std::vector<DosDirEntry> inner;
      volume->List(entry.name, inner);
    }
  }
}

}  // namespace

}  // namespace calvo
