// The boot-sector fields and the disk-type classes, on hand-made sectors.
#include <gtest/gtest.h>

#include <array>

#include "acquire/boot_sector.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// Pokes known values into a zeroed sector, parses it, and checks the fields, the byte total made
// from them and the disk class chosen for a total. Two-byte fields come back signed while single
// bytes stay unsigned, so 0xFFFF sectors read as -1 and the total becomes -1 * 512 = -512. The
// class table ends with that same -512, because a negative total has to be classed as well.
TEST(BootSector, FieldsAtTheirOffsetsSigned) {
  std::vector<std::uint8_t> sector(512, 0);
  const char name[] = "MSDOS5.0";
  std::copy(name, name + 8, sector.begin() + 3);
  Poke16(sector, 11, 512);
  Poke8(sector, 13, 200);  // an unsigned byte
  Poke16(sector, 14, 1);
  Poke8(sector, 16, 2);
  Poke16(sector, 17, 224);
  Poke16(sector, 19, 0xFFFF);  // signed: -1
  Poke8(sector, 21, 0xF0);
  Poke16(sector, 22, 9);
  Poke16(sector, 24, 18);
  Poke16(sector, 26, 2);
  // The low word is 0x8000, which is -32768 as a signed 16-bit number; the 0x0012 above it is
  // dropped.
  Poke32(sector, 28, 0x00128000);  // only the low word counts, signed
  BootSectorFields f = ParseBootSector(sector);
  EXPECT_EQ(f.formattedUnder, "MSDOS5.0");
  EXPECT_EQ(f.bytesPerSector, 512);
  EXPECT_EQ(f.sectorsPerCluster, 200);
  EXPECT_EQ(f.reservedSectors, 1);
  EXPECT_EQ(f.numberOfFats, 2);
  EXPECT_EQ(f.rootEntries, 224);
  EXPECT_EQ(f.totalSectors, -1);
  EXPECT_EQ(f.mediaByte, 240);
  EXPECT_EQ(f.sectorsPerFat, 9);
  EXPECT_EQ(f.sectorsPerTrack, 18);
  EXPECT_EQ(f.heads, 2);
  EXPECT_EQ(f.hiddenSectors, -32768);
  EXPECT_EQ(TotalBytes(f), -512);
}

TEST(BootSector, ClassBoundsAreStrict) {
  struct Case {
    std::int32_t total;
    const char* stored;
    const char* shown;
  };
  // A total equal to a bound falls to the class below: 1440001 is 3 1/2 HD, 1440000 is 5 1/4 HD.
  const Case cases[] = {
      {1474560, "3 1/2 HD", "3 1/2 HD"},
      {1440001, "3 1/2 HD", "3 1/2 HD"},
      {1440000, "5 1/4 HD", "5 1/4 HD"},
      {1228800, "5 1/4 HD", "5 1/4 HD"},
      {1200000, "3 1/2 DD", "3 1/2 DD"},
      {737280, "3 1/2 DD", "3 1/2 DD"},
      {720000, "5 1/4 DD", "5 1/4 DD"},
      {368640, "5 1/4 DD", "5 1/4 DD"},
      {360000, "5 1/4 SD", "5 1/4 SS"},
      {184320, "5 1/4 SD", "5 1/4 SS"},
      {180000, "INVALID", ""},
      {163840, "INVALID", ""},
      {0, "INVALID", ""},
      {-512, "INVALID", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    DiskClass diskClass = ClassOfTotalBytes(c.total);
    EXPECT_EQ(DiskTypeText(diskClass), c.stored);
    EXPECT_EQ(DiskTypeShown(diskClass), c.shown);
  }
}

TEST(BootSector, ShortSectorReadsAsZeros) {
  // Bytes 0 to 11 exist, so the field at 11 has its low byte only; it must read 0, not 2.
  std::vector<std::uint8_t> sector(12, 0x02);
  BootSectorFields f = ParseBootSector(sector);
  EXPECT_EQ(f.bytesPerSector, 0);  // straddles the end
  EXPECT_EQ(f.heads, 0);
}

}  // namespace

}  // namespace calvo
