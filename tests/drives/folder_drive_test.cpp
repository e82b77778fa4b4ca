// A host folder in a drive, shown as a FAT driver shows it to DOS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "platform/drives/drives.h"
#include "support/fat_image_builder.h"

namespace {

constexpr std::time_t k2001_02_03_040506 = 981173106;  // UTC

class FolderDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    File("readme.txt", std::string(100, 'r'));
    File("Long file name.txt", "l");
    File("Long file other.txt", "o");
    File(".hidden", "h");
    File("locked.dat", "x");
    ::chmod(Path("locked.dat").c_str(), 0444);
    Dir("docs");
    File("docs/note.txt", "n");
    Dir("My Documents");
    File("My Documents/x.txt", "x");
    ::symlink(".", Path("loop").c_str());
    ::symlink("..", Path("docs/up").c_str());
    ::symlink("readme.txt", Path("link.txt").c_str());
    ::symlink("nowhere", Path("dangling").c_str());
    const utimbuf stamp{k2001_02_03_040506, k2001_02_03_040506};
    ::utime(Path("readme.txt").c_str(), &stamp);
  }

  std::string Path(const std::string& relative) const { return root_.Path() + "/" + relative; }
  void File(const std::string& relative, const std::string& content) const {
    std::ofstream(Path(relative)) << content;
  }
  void Dir(const std::string& relative) const { ::mkdir(Path(relative).c_str(), 0755); }

  std::vector<DosDirEntry> List(std::string_view path, DriveStatus expected = DriveStatus::Ok) {
    std::vector<DosDirEntry> entries;
    EXPECT_EQ(ListDriveDirectory('B', path, entries), expected) << path;
    return entries;
  }

  static std::vector<std::string> Names(const std::vector<DosDirEntry>& entries) {
    std::vector<std::string> names;
    for (const DosDirEntry& entry : entries) names.push_back(entry.name);
    return names;
  }

  TempDir root_;
  DriveVariable drive_{'B', root_.Path()};
};

TEST_F(FolderDrive, RootListsShortNamesInHostNameOrder) {
  // "loop" (a link to a directory) and "dangling" are left out; the link to
  // a file is listed as that file.
  EXPECT_EQ(Names(List("")),
            (std::vector<std::string>{"HIDDEN~1", "LONGFI~1.TXT", "LONGFI~2.TXT", "MYDOCU~1",
                                      "DOCS", "LINK.TXT", "LOCKED.DAT", "README.TXT"}));
}

TEST_F(FolderDrive, AttributesSizesAndStamps) {
  const std::vector<DosDirEntry> entries = List("");
  ASSERT_EQ(entries.size(), 8u);
  struct Expected {
    std::size_t index;
    std::uint8_t attributes;
  };
  for (const Expected& e : {Expected{0, 0x22}, {3, 0x10}, {4, 0x10}, {6, 0x21}, {7, 0x20}}) {
    EXPECT_EQ(entries[e.index].attributes, e.attributes) << entries[e.index].name;
  }
  const DosDirEntry& readme = entries[7];
  EXPECT_EQ(readme.size, 100u);
  EXPECT_EQ(readme.date, (21 << 9) | (2 << 5) | 3);
  EXPECT_EQ(readme.time, (4 << 11) | (5 << 5) | 3);
  EXPECT_EQ(entries[5].size, 100u);  // the link shows its target
}

TEST_F(FolderDrive, SubDirectoriesThroughAliasesWithDotEntriesFirst) {
  EXPECT_EQ(Names(List("MYDOCU~1")), (std::vector<std::string>{".", "..", "X.TXT"}));
  EXPECT_EQ(Names(List("mydocu~1")), (std::vector<std::string>{".", "..", "X.TXT"}));
  const std::vector<DosDirEntry> docs = List("DOCS");
  EXPECT_EQ(Names(docs), (std::vector<std::string>{".", "..", "NOTE.TXT"}));
  EXPECT_EQ(docs[0].attributes, 0x10);
  EXPECT_EQ(docs[1].attributes, 0x10);
}

TEST_F(FolderDrive, MissingOrNonDirectoryComponentsAreNotFound) {
  for (std::string_view path : {"NOPE", "README.TXT", "DOCS\\NOPE", "My Documents", "LOOP"}) {
    List(path, DriveStatus::NotFound);
  }
}

TEST_F(FolderDrive, TreeWithLinkLoopsIsWalkedOnce) {
  std::deque<std::string> pending{""};
  std::vector<std::string> walked;
  while (!pending.empty() && walked.size() < 100) {
    const std::string path = pending.front();
    pending.pop_front();
    walked.push_back(path);
    for (const DosDirEntry& entry : List(path)) {
      if ((entry.attributes & 0x10) == 0 || entry.name == "." || entry.name == "..") continue;
      pending.push_back(path.empty() ? entry.name : path + "\\" + entry.name);
    }
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"", "MYDOCU~1", "DOCS"}));
}

TEST_F(FolderDrive, FreeSpaceAndBootSector) {
  DriveFreeSpace space;
  ASSERT_EQ(QueryDriveFreeSpace('B', space), DriveStatus::Ok);
  EXPECT_EQ(space.bytesPerSector, 512);
  EXPECT_GE(space.sectorsPerCluster, 1);
  EXPECT_LE(space.freeClusters, space.totalClusters);
  // A folder on a file system that is not a readable FAT device reads as a
  // blank disk.
  std::array<std::uint8_t, 512> sector{};
  EXPECT_TRUE(ReadDriveSector('B', 0, 0, 1, sector));
}

}  // namespace
