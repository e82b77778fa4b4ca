// Saving disks read from real FAT images: the file records follow the
// breadth-first walk, and a disk that turns bad between the probe and the
// save is still saved with what could be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fat/fat_dir_entry.h"
#include "acquire/disk_editor.h"
#include "catalog/catalog_files.h"
#include "example_disks.h"
#include "form_test_support.h"
#include "screen/screen.h"
#include "support/fat_image_builder.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

std::string NameOf(const FileRecord& file) { return Trimmed(file.FileEntry.substr(0, 12)); }

class DiskSaveImageTest : public FormTest {
 protected:
  DiskSaveImageTest() : image("", 1440) { AddBreadthFirstTree(image); }
  void SetUp() override {
    OpenEmptyCatalogue();
    setenv("CALVODIR_DRIVE_A", image.Path().c_str(), 1);
  }
  void SaveWithAllFiles() {
    Choose('a');
    Choose('e');
    Type("tree\r\r\r\r\r\r");
    Choose('f');
    ASSERT_NO_THROW(DiskEditor()) << DumpScreen();
  }
  // Points directory X of the root at a cluster beyond the disk.
  void BreakDirectoryX() {
    std::vector<std::uint8_t> bytes = image.Bytes();
    const std::size_t root = Mkfs1440Offset::Root;
    for (std::size_t entry = root; entry < root + Mkfs1440RootSlots * 32; entry += 32)
      if (std::memcmp(&bytes[entry], "X          ", 11) == 0) Poke16(bytes, entry + DirSlotOffset::StartCluster, 4000);
    image.WriteBytes(bytes);
  }

  FatImage image;
};

TEST_F(DiskSaveImageTest, FileRecordsFollowTheBreadthFirstWalk) {
  SaveWithAllFiles();
  EXPECT_EQ(FileLength("TEST.FIL"), 5 * 74);
  std::vector<std::string> names;
  for (int n = 1; n <= 5; ++n) names.push_back(NameOf(File(n)));
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}));
  DiskRecord disk = Disk(1);
  EXPECT_EQ(disk.DiskType, "3 1/2 HD ");
  EXPECT_EQ(disk.FirstFile, " 1     ");
  EXPECT_EQ(disk.LastFile, " 5     ");
  EXPECT_EQ(File(2).FileEntry.substr(20, 14), "    2 Bytes   ");
}

TEST_F(DiskSaveImageTest, UnreadableSubDirectoryAtSaveTimeStillSaves) {
  bool broken = false;
  watcher.onPresent = [&] {
    if (broken || ScreenText(20, 5, 14) != "DISK NAME:TREE") return;
    BreakDirectoryX();
    broken = true;
  };
  SaveWithAllFiles();
  ASSERT_TRUE(broken);
  // The root's files were read before the walk met X.
  EXPECT_EQ(FileLength("TEST.FIL"), 2 * 74);
  DiskRecord disk = Disk(1);
  EXPECT_EQ(disk.DiskType, "ERROR    ");
  EXPECT_EQ(disk.LastFile, " 2     ");
}

TEST_F(DiskSaveImageTest, DiskBrokenBeforeTheProbeIsNotSaved) {
  BreakDirectoryX();
  Choose('a', 6);
  Choose('s', 5);
  platform.Key(27);
  ASSERT_NO_THROW(DiskEditor()) << DumpScreen();
  EXPECT_TRUE(Seen("CHECK DISK DRIVE FOR POSSIBLE MISSING DISK!!!"));
  EXPECT_EQ(FileLength("TEST.DSK"), 0);
}

}  // namespace

}  // namespace calvo
