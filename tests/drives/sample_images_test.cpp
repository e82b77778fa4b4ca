// The demonstration images kept in tools/samples read back as built.
#include <gtest/gtest.h>

#include "drives/drives.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

// Unpacks into the caller's temporary directory, so the path is good only while dir lives. The
// tests declare dir before the drive variable, which therefore goes first.
std::string Unpacked(const TempDir& dir, const std::string& name) {
  const std::string image = dir.Path() + "/" + name;
  RunCommand("gzip -dc '" CALVODIR_SOURCE_DIR "/tools/samples/" + name + ".gz' > '" + image + "'");
  return image;
}

TEST(SampleImages, DiskOneListsLabelFilesAndAttributes) {
  TempDir dir;
  DriveVariable drive('A', Unpacked(dir, "SAMPLE-A.IMG"));
  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
  std::vector<std::pair<std::string, int>> seen;
  for (const DosDirEntry& entry : entries) seen.emplace_back(entry.name, entry.attributes);
  // The entries are expected in directory order, not sorted. Attributes add up: 0x22 is archive
  // (0x20) plus hidden (0x02), 0x21 archive plus read-only.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                      {"SAMPLEDI.SK1", 0x08},
                      {"README.TXT", 0x20},
                      {"CONFIG.SYS", 0x20},
                      {"LETTERS", 0x10},
                      {"GAMES", 0x10},
                      {"HIDDEN.DAT", 0x22},
                      {"KEEP.TXT", 0x21},
                  }));
  ASSERT_EQ(ListDriveDirectory('A', "LETTERS\\OLD", entries), DriveStatus::Ok);
  // "." and ".." come first, so the only file is at index 2.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "1993.TXT");
  // 1993 is stored as 13 years after 1980, and 29 stands for 58 seconds.
  EXPECT_EQ(entries[2].date, (13 << 9) | (12 << 5) | 31);
  EXPECT_EQ(entries[2].time, (23 << 11) | (59 << 5) | 29);
}

TEST(SampleImages, DiskTwoIsADoubleDensityDisk) {
  TempDir dir;
  DriveVariable drive('B', Unpacked(dir, "SAMPLE-B.IMG"));
  SectorData sector{};
  ASSERT_TRUE(ReadDriveSector('B', 0, 0, 1, sector));
  // Bytes 19 and 20 of the boot sector hold the sector count, low byte first: 1440 sectors of 512
  // bytes make 720 KB.
  EXPECT_EQ(sector[19] | sector[20] << 8, 1440);
  std::vector<DosDirEntry> entries;
  ASSERT_EQ(ListDriveDirectory('B', "RECIPES\\CAKES", entries), DriveStatus::Ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "APPLE.TXT");
}

}  // namespace

}  // namespace calvo
