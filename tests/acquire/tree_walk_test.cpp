// ListAllFiles: the breadth-first walk into TextArray, over FAT images and
// folder drives, with its limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fat/fat_dir_entry.h"
#include "acquire/tree_scan.h"
#include "catalog/shared_state.h"
#include "support/fat_image_builder.h"
#include "example_disks.h"
#include "watched_screen.h"

namespace calvo {

namespace {

// The first 12 columns hold the file name, room for 8 characters, a dot and 3 more. An empty line
// gives an empty name, since substr from 0 is valid on an empty string.
std::string NameColumn(const std::string& line) { return Trimmed(line.substr(0, 12)); }

std::vector<std::string> StoredNames() {
  std::vector<std::string> names;
  // Lines are counted from 1, so the loop runs up to and including FileLineCount, and TextArray[0]
  // is never read.
  for (std::int32_t i = 1; i <= FileLineCount; ++i) names.push_back(NameColumn(TextArray[static_cast<std::size_t>(i)]));
  return names;
}

// The one byte written gives the file a length of 1. The stream is a temporary, so the file is
// closed before the next statement.
void Touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

using TreeWalkTest = AcquireTest;

TEST_F(TreeWalkTest, LabelOnlyDiskStoresOneLine) {
  FatImage image("", 1440);
  image.SetLabel("LABELONLY");
  DriveVariable drive('A', image.Path());
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(FileLineCount, 1);
  EXPECT_EQ(SubDirCount, 0);
  // Columns count from 0 here. A line shorter than 21 characters would make substr throw, and so
  // fail the test too.
  EXPECT_EQ(TextArray[1].substr(21, 10), "Disk Label");
  EXPECT_EQ(TextArray[1][62], 'V');
}

TEST_F(TreeWalkTest, BreadthFirstOrder) {
  FatImage image("", 1440);
  AddBreadthFirstTree(image);
  DriveVariable drive('A', image.Path());
  std::vector<std::string> queue;
  EXPECT_TRUE(ListAllFiles("A", queue));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}));
  EXPECT_EQ(SubDirCount, 3);
  // The queue leaves out the root and holds search patterns without a backslash after the colon.
  // X\Z comes after Y although X is read first, which is what separates this order from a
  // depth-first walk.
  EXPECT_EQ(queue, (std::vector<std::string>{"A:X\\*.*", "A:Y\\*.*", "A:X\\Z\\*.*"}));
}

TEST_F(TreeWalkTest, HiddenSystemAndLabelAreStoredDirectoriesAreNot) {
  FatImage image("", 1440);
  image.SetLabel("DISK");
  image.AddFile("IO.SYS", "i");
  image.SetAttributes("+h +s", "IO.SYS");
  image.MakeDirectory("DOS");
  image.AddFile("DOS\\EDIT.COM", "e");
  DriveVariable drive('A', image.Path());
  EXPECT_TRUE(ListAllFiles("A"));
  // EDIT.COM comes last because it lies one level down; DOS itself gets no line and shows in
  // SubDirCount alone.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"DISK", "IO.SYS", "EDIT.COM"}));
  EXPECT_EQ(SubDirCount, 1);
}

TEST_F(TreeWalkTest, EmptyDiskCompletesWithNothing) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  // A line from an earlier disk must not survive a walk that stores nothing, so the slot is filled
  // beforehand and has to come back empty.
  TextArray[1] = "left over";
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(FileLineCount, 0);
  EXPECT_EQ(SubDirCount, 0);
  EXPECT_EQ(TextArray[1], "");
  EXPECT_EQ(platform.bells, 0);
}

TEST_F(TreeWalkTest, EmptyDriveReportsTheRootAndCountsNothing) {
  ::unsetenv("CALVODIR_DRIVE_A");
  // A root that cannot be read still gives true, with an alert and no lines; a subdirectory that
  // cannot be read gives false.
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(FileLineCount, 0);
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"ERROR READING DIRECTORY!!!"});
}

TEST_F(TreeWalkTest, UnreadableSubDirectoryStopsTheWalkKeepingWhatWasFound) {
  FatImage image("", 1440);
  image.AddFile("A.TXT", "a");
  image.MakeDirectory("X");
  image.MakeDirectory("Y");
  image.AddFile("B.TXT", "b");
  image.AddFile("Y\\C.TXT", "c");
  std::vector<std::uint8_t> bytes = image.Bytes();
  // The root slots follow the order of creation: A.TXT 0, X 1, Y 2, B.TXT 3. Slots are 32 bytes
  // long, so X's starts 32 bytes into the root.
  Poke16(bytes, Mkfs1440Offset::Root + 32 * 1 + DirSlotOffset::StartCluster,
         4095);  // X starts at a cluster off the disk
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  EXPECT_FALSE(ListAllFiles("A"));
  // The root is read to its end before X is tried, so B.TXT is stored although it follows X. Y
  // stands behind X in the queue and is never reached, so C.TXT is absent.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"ERROR READING DIRECTORY!!!"});
}

TEST_F(TreeWalkTest, SameDirectoryListedTwiceIsWalkedOnce) {
  FatImage image("", 1440);
  image.MakeDirectory("X");
  image.AddFile("A.TXT", "a");
  image.AddFile("X\\C.TXT", "c");
  std::vector<std::uint8_t> bytes = image.Bytes();
  // Slot 0 is X and slot 1 is A.TXT, so byte 64 is slot 2, the first free one. The copy has the
  // same name and start cluster as X; walking both would store C.TXT twice and count 2
  // subdirectories.
  std::copy_n(bytes.begin() + Mkfs1440Offset::Root, 32, bytes.begin() + Mkfs1440Offset::Root + 64);  // X again, third
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A.TXT", "C.TXT"}));
  EXPECT_EQ(SubDirCount, 1);
}

TEST_F(TreeWalkTest, MoreThan200SubDirectoriesAreAllWalked) {
  TempDir folder;
  std::filesystem::path root(folder.Path());
  for (int i = 0; i < 230; ++i) {
    std::filesystem::path sub = root / ("D" + std::to_string(1000 + i));
    std::filesystem::create_directory(sub);
    Touch(sub / "F.TXT");
  }
  // D1229 is the last of the 230 directories, D1000 to D1229. DEEP makes 231 directories, and its
  // file makes 231 files. As the only one on the second level, LAST.TXT comes last in whatever
  // order the host lists the first level.
  std::filesystem::create_directory(root / "D1229" / "DEEP");
  Touch(root / "D1229" / "DEEP" / "LAST.TXT");
  DriveVariable drive('A', folder.Path());
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(SubDirCount, 231);
  EXPECT_EQ(FileLineCount, 231);
  EXPECT_EQ(NameColumn(TextArray[231]), "LAST.TXT");  // the deepest level comes last
}

TEST_F(TreeWalkTest, MoreFilesThanTextArrayHoldsStopsAtItsEndAndSaysSo) {
  TempDir folder;
  std::filesystem::path root(folder.Path());
  // One file more than fits. The six-digit numbers keep the names distinct and at 11 characters,
  // within the name column.
  for (int i = 0; i < TextArrayLimit + 1; ++i) Touch(root / ("F" + std::to_string(100000 + i) + ".TXT"));
  std::filesystem::create_directory(root / "SUB");
  Touch(root / "SUB" / "MORE.TXT");
  DriveVariable drive('A', folder.Path());
  EXPECT_TRUE(ListAllFiles("A"));
  EXPECT_EQ(FileLineCount, TextArrayLimit);
  // SUB is still counted when no line is left for its file, and the full list is reported once,
  // with the walk returning true.
  EXPECT_EQ(SubDirCount, 1);
  EXPECT_EQ(TextArray[static_cast<std::size_t>(TextArrayLimit)].size(), 67u);
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"TOO MANY FILES ON DISK, ONLY 10000 LISTED!!!"});
}

}  // namespace

}  // namespace calvo
