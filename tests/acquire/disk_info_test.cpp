// The disk information screen. The screen blanks itself once a key is
// pressed, so most tests give it no key: it then waits until the script
// runs out, and the panel can be read where it stands.
#include <gtest/gtest.h>

#include <fstream>

#include "acquire/disk_info.h"
#include "acquire/disk_services.h"
#include "acquire/probe.h"
#include "drives/drives.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"
#include "support/fat_image_builder.h"
#include "support/headless_session.h"
#include "example_disks.h"
#include "sector_read_counter.h"
#include "watched_screen.h"

namespace calvo {

namespace {

class DiskInfoTest : public AcquireTest {
 protected:
  // Runs the screen up to its wait for a key.
  void ShowPanel(const std::string& drive) { EXPECT_THROW(DiskInfoScreen(drive), ScriptExhausted); }
};

struct Value {
  int row, column;
  const char* text;
};

TEST_F(DiskInfoTest, HighDensityDisk) {
  FatImage image("", 1440);
  image.AddFile("ONE.TXT", std::string(600, '1'));  // two clusters; SUB and TWO.TXT one each
  image.MakeDirectory("SUB");
  image.AddFile("SUB\\TWO.TXT", "2");
  DriveVariable drive('A', image.Path());
  ShowPanel("A");
  const Value values[] = {
      {17, 26, "mkfs.fat"}, {18, 26, "512 "}, {19, 26, "1 "}, {20, 26, "1 "},  {21, 26, "2 "}, {22, 26, "224 "},
      {17, 64, "2880 "},    {18, 64, "240 "}, {19, 64, "9 "}, {20, 64, "18 "}, {21, 64, "2 "}, {22, 64, "0 "},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(::testing::Message() << "row " << v.row << " column " << v.column);
    EXPECT_TRUE(TextAt(v.row, v.column, v.text));
    EXPECT_TRUE(ColorsAt(v.row, v.column, 1, 14, 7));
  }
  EXPECT_TRUE(TextAt(16, 32, "Disk Information"));
  EXPECT_TRUE(TextAt(17, 5, "FORMATTED UNDER    :"));
  EXPECT_TRUE(TextAt(22, 40, "HIDDEN SECTORS       :"));
  EXPECT_TRUE(ColorsAt(22, 40, 22, 0, 7));
  EXPECT_TRUE(TextAt(23, 5, "DISK TYPE: 3 1/2 HD"));
  EXPECT_TRUE(ColorsAt(23, 16, 8, 14, 7));
  EXPECT_TRUE(TextAt(23, 34, "TOTAL BYTES:  1474560 "));
  EXPECT_TRUE(TextAt(23, 57, "FREESPACE : 1455616"));
  EXPECT_TRUE(TextAt(24, 5, "# OF FILES: 2 "));
  EXPECT_TRUE(TextAt(24, 57, "# OF SUB DIRS: 1 "));
  EXPECT_TRUE(TextAt(24, 28, "< PRESS ENTER TO EXIT >"));
  EXPECT_TRUE(BlinkAt(24, 28));
  EXPECT_TRUE(ColorsAt(24, 28, 23, 16, 7));
  EXPECT_EQ(CellChar(15, 3), 0xDA);  // the panel, raised, single-line
  EXPECT_EQ(CellChar(25, 78), 0xD9);
  EXPECT_EQ(CurrentDiskType, "3 1/2 HD");
}

TEST_F(DiskInfoTest, AnyKeyLeavesAndBlanksTheArea) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  platform.Key('q');
  DiskInfoScreen("A");
  for (int row = 15; row <= 25; ++row) {
    EXPECT_TRUE(TextAt(row, 1, std::string(80, ' ')));
    EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1));
  }
  EXPECT_TRUE(watcher.Showed("Disk Information", 16));
}

TEST_F(DiskInfoTest, TypeShownAndTypeKept) {
  struct Case {
    unsigned kilobytes;
    int totalSectors;  // 0: as mkfs.fat made it
    const char* sectors;
    const char* shown;  // after "DISK TYPE: "
    const char* kept;
  };
  const Case cases[] = {
      {720, 0, "1440 ", "3 1/2 DD", "3 1/2 DD"},
      {360, 0, "720 ", "5 1/4 DD", "5 1/4 DD"},
      {180, 360, "360 ", "5 1/4 SS", "5 1/4 SD"},
      {160, 0, "320 ", "        ", "INVALID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kilobytes);
    FatImage image("", c.kilobytes);
    if (c.totalSectors != 0) {
      std::vector<std::uint8_t> bytes = image.Bytes();
      Poke16(bytes, 19, static_cast<unsigned>(c.totalSectors));
      image.WriteBytes(bytes);
    }
    DriveVariable drive('A', image.Path());
    ShowPanel("A");
    EXPECT_TRUE(TextAt(17, 64, c.sectors));
    EXPECT_TRUE(TextAt(23, 5, std::string("DISK TYPE: ") + c.shown));
    EXPECT_EQ(CurrentDiskType, c.kept);
    EXPECT_FALSE(watcher.Showed("POSSIBLE BOOT DISK!!!"));
  }
}

TEST_F(DiskInfoTest, SectorsOf1024BytesMayBeABootDisk) {
  FatImage image("-S 1024", 1440);
  DriveVariable drive('A', image.Path());
  ShowPanel("A");
  EXPECT_TRUE(TextAt(18, 26, "1024 "));
  EXPECT_TRUE(TextAt(17, 64, "1440 "));
  EXPECT_TRUE(TextAt(23, 5, "DISK TYPE: 3 1/2 HD"));
  EXPECT_TRUE(TextAt(23, 34, "TOTAL BYTES:  1474560 "));
  EXPECT_TRUE(TextAt(21, 30, "POSSIBLE BOOT DISK!!!"));
  EXPECT_TRUE(ColorsAt(20, 20, 41, 14, 4));
  EXPECT_TRUE(ColorsAt(21, 30, 21, 15, 4));
  EXPECT_EQ(CurrentDiskType, "3 1/2 HD");
}

TEST_F(DiskInfoTest, EmptyDriveShowsThreeMessagesAndNoPanel) {
  ::unsetenv("CALVODIR_DRIVE_A");
  DiskInfoScreen("A");
  EXPECT_EQ(watcher.alerts, (std::vector<std::string>{"ERROR READING DIRECTORY!!!", "ERROR READING FREE SPACE!!!",
                                                      "ERROR READING FREE SPACE!!!"}));
  EXPECT_EQ(CurrentDiskType, "ERROR");
  EXPECT_EQ(CurrentFreeSpace, "ERROR");
  EXPECT_EQ(FileLineCount, 0);
  EXPECT_FALSE(watcher.Showed("Disk Information"));
  for (int row = 15; row <= 24; ++row) EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1));
}

// A boot sector that keeps reading as zeros: six probes of six reads, then
// the panel with zeros, no type and the boot-disk box.
TEST_F(DiskInfoTest, BootSectorOfZeros) {
  BootFolderInA floppy;
  if (!BootSectorReadsAsZeros('A')) GTEST_SKIP() << "the mounted device is readable here";
  ShowPanel("A");
  EXPECT_TRUE(TextAt(18, 26, "0 "));
  EXPECT_TRUE(TextAt(23, 5, "DISK TYPE:         "));
  EXPECT_TRUE(TextAt(23, 34, "TOTAL BYTES:  0 "));
  EXPECT_TRUE(TextAt(21, 30, "POSSIBLE BOOT DISK!!!"));
  EXPECT_TRUE(TextAt(24, 5, "# OF FILES: 2 "));
  EXPECT_EQ(CurrentDiskType, "INVALID");
}

// A folder that is no boot disk gives the boot sector a DOS drive of it
// would: read once by each, a type by its size, no boot-disk box.
TEST_F(DiskInfoTest, AFolderIsNoBootDisk) {
  HelloFolderInA floppy;
  if (MountedDeviceIsReadable('A')) GTEST_SKIP() << "the mounted device is readable here";
  SectorReadCounter reads;
  ShowPanel("A");
  EXPECT_EQ(reads.Take(), 2u);
  EXPECT_FALSE(watcher.Showed("POSSIBLE BOOT DISK!!!"));
  EXPECT_TRUE(TextAt(24, 5, "# OF FILES: 1 "));
  EXPECT_NE(CurrentDiskType, "INVALID");
}

// A boot sector that keeps reading as zeros: the probe reads it six times;
// the screen runs the whole probe six times, reading it once more after each.
TEST_F(DiskInfoTest, ZeroBootSectorIsReadSixTimesByEachOfSixProbes) {
  BootFolderInA floppy;
  if (!BootSectorReadsAsZeros('A')) GTEST_SKIP() << "the mounted device is readable here";
  SectorReadCounter reads;
  ShowProbe(ProbeDrive("A"));
  EXPECT_EQ(reads.Take(), 6u);
  ShowPanel("A");
  EXPECT_EQ(reads.Take(), 6u * (6 + 1));
}

// A readable boot sector is read once by the probe and once by the screen.
TEST_F(DiskInfoTest, GoodBootSectorIsReadOnceByEach) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  SectorReadCounter reads;
  ShowPanel("A");
  EXPECT_EQ(reads.Take(), 2u);
}

}  // namespace

}  // namespace calvo
