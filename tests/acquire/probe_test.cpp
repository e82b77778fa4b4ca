// ProbeDrive and FreeSpaceText over images of every floppy size, an empty
// drive and a folder drive.
#include <gtest/gtest.h>

#include <fstream>

#include "fat/fat_dir_entry.h"
#include "bytes/byte_order.h"
#include "acquire/probe.h"
#include "drives/drives.h"
#include "catalog/shared_state.h"
#include "support/fat_image_builder.h"
#include "support/headless_session.h"
#include "example_disks.h"
#include "watched_screen.h"

namespace calvo {

namespace {

using ProbeTest = AcquireTest;

TEST_F(ProbeTest, FreeSpaceOfAnEmptyHighDensityDisk) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(FreeSpaceText("A"), "1457664");
  EXPECT_EQ(FreeSpaceText("AB"), "1457664");  // only the first letter counts
}

TEST(FreeBytesTest, WordsReadUnsignedAndCappedAtTheFieldWidth) {
  struct Case {
    unsigned sectorsPerCluster, freeClusters, bytesPerSector, totalClusters;
    std::uint64_t bytes;
  } cases[] = {
      {1, 2847, 512, 2847, 1457664},      // empty 1.44 MB floppy
      {2, 0, 512, 354, 0},                // a full 360 KB floppy
      {4, 40000, 512, 60000, 81920000},   // more than 32767 free clusters
      {64, 65000, 512, 65524, 99999999},  // a big FAT16 volume: capped
      {0xFFFF, 0, 0, 0, 0},               // the answer for an unknown drive
  };
  for (const Case& c : cases) {
    FreeSpaceRecord record{};
    WriteLe16(record, FreeSpaceRecordOffset::SectorsPerCluster, static_cast<std::uint16_t>(c.sectorsPerCluster));
    WriteLe16(record, FreeSpaceRecordOffset::FreeClusters, static_cast<std::uint16_t>(c.freeClusters));
    WriteLe16(record, FreeSpaceRecordOffset::BytesPerSector, static_cast<std::uint16_t>(c.bytesPerSector));
    WriteLe16(record, FreeSpaceRecordOffset::TotalClusters, static_cast<std::uint16_t>(c.totalClusters));
    EXPECT_EQ(FreeBytesOf(record), c.bytes) << c.freeClusters;
  }
}

TEST_F(ProbeTest, FreeSpaceOfAnEmptyDriveIsAnError) {
  ::unsetenv("CALVODIR_DRIVE_B");
  EXPECT_EQ(FreeSpaceText("B"), "ERROR");
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"ERROR READING FREE SPACE!!!"});
  EXPECT_GE(platform.ElapsedMilliseconds(), 1000);
  EXPECT_LE(platform.ElapsedMilliseconds(), 3000);
}

TEST_F(ProbeTest, EmptyHighDensityDisk) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  const DriveProbe probe = ProbeDrive("A");
  EXPECT_TRUE(probe.ok());
  EXPECT_EQ(probe.freeSpace, "1457664");
  EXPECT_EQ(probe.diskType, "3 1/2 HD");
  ShowProbe(probe);
  EXPECT_EQ(FileLineCount, 0);
  EXPECT_EQ(CurrentFreeSpace, "1457664");
  EXPECT_EQ(CurrentDiskType, "3 1/2 HD");
  EXPECT_TRUE(TextAt(21, 28, "READING DISK BOOT SECTOR!"));  // the notice stays
  EXPECT_EQ(platform.bells, 0);
}

TEST_F(ProbeTest, TypeOfEveryFloppySize) {
  struct Case {
    unsigned kilobytes;
    const char* options;
    const char* type;
  };
  const Case cases[] = {
      {1440, "", "3 1/2 HD"}, {1200, "", "5 1/4 HD"}, {720, "", "3 1/2 DD"},         {360, "", "5 1/4 DD"},
      {180, "", "5 1/4 SD"},  {160, "", "INVALID"},   {1440, "-S 1024", "3 1/2 HD"},  // the type follows the total size
                                                                                      // only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kilobytes << " KB " << c.options);
    FatImage image(c.options, c.kilobytes);
    image.AddFile("ONE.TXT", "1");
    DriveVariable drive('B', image.Path());
    ShowProbe(ProbeDrive("B"));
    EXPECT_EQ(CurrentDiskType, c.type);
    EXPECT_EQ(FileLineCount, 1);
  }
}

TEST_F(ProbeTest, EmptyDriveEndsInErrorWithItsTwoMessages) {
  ::unsetenv("CALVODIR_DRIVE_A");
  TextArray[1] = "old line";
  const DriveProbe probe = ProbeDrive("A");
  EXPECT_EQ(probe.failure, ProbeFailure::FreeSpaceUnreadable);
  ShowProbe(probe);
  EXPECT_EQ(CurrentDiskType, "ERROR");
  EXPECT_EQ(CurrentFreeSpace, "ERROR");
  EXPECT_EQ(FileLineCount, 0);
  EXPECT_EQ(watcher.alerts, (std::vector<std::string>{"ERROR READING DIRECTORY!!!", "ERROR READING FREE SPACE!!!"}));
}

TEST_F(ProbeTest, UnreadableSubDirectoryEndsInErrorBeforeTheBootSector) {
  FatImage image("", 1440);
  image.AddFile("A.TXT", "a");
  image.MakeDirectory("X");
  std::vector<std::uint8_t> bytes = image.Bytes();
  Poke16(bytes, Mkfs1440Offset::Root + 32 + DirSlotOffset::StartCluster,
         4095);  // X, the second slot, starts off the disk
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  CurrentFreeSpace = "12345";
  const DriveProbe probe = ProbeDrive("A");
  EXPECT_EQ(probe.failure, ProbeFailure::DirectoryUnreadable);
  ShowProbe(probe);
  EXPECT_EQ(CurrentDiskType, "ERROR");
  EXPECT_EQ(CurrentFreeSpace, "12345");
  EXPECT_EQ(FileLineCount, 1);
  EXPECT_FALSE(watcher.Showed("READING DISK BOOT SECTOR!"));
}

// A boot folder's boot sector is that of the device mounted there; where
// that cannot be read it is all zeros, which is read six times and stays
// INVALID.
TEST_F(ProbeTest, BootFolderWithoutReadableBootSectorIsInvalid) {
  BootFolderInA floppy;
  if (!BootSectorReadsAsZeros('A')) GTEST_SKIP() << "the mounted device is readable here";
  ShowProbe(ProbeDrive("A"));
  EXPECT_EQ(CurrentDiskType, "INVALID");
  EXPECT_EQ(FileLineCount, 2);
  EXPECT_NE(CurrentFreeSpace, "ERROR");
  // The host disk's free space fits the record's eight-digit field.
  EXPECT_LE(CurrentFreeSpace.size(), 8u);
}

}  // namespace

}  // namespace calvo
