// A host folder in a drive, shown as a FAT driver shows it to DOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "drives/drives.h"
#include "media/fat_layout.h"
#include "bytes/byte_order.h"
#include "support/fat_image_builder.h"

namespace calvo {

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
  void File(const std::string& relative, const std::string& content) const { std::ofstream(Path(relative)) << content; }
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
  // "loop" (a link to the folder itself) and "dangling" are left out; the
  // link to a file is listed as that file.
  EXPECT_EQ(Names(List("")), (std::vector<std::string>{"HIDDEN~1", "LONGFI~1.TXT", "LONGFI~2.TXT", "MYDOCU~1", "DOCS",
                                                       "LINK.TXT", "LOCKED.DAT", "README.TXT"}));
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

// "." carries the time of the directory listed and ".." that of the one it
// was reached from (for a linked directory, the folder holding the link),
// alone and in a walk that lists the parents first; files of another time
// between them keep theirs.
TEST(FolderDotEntries, CarryTheTimesOfTheDirectoryAndItsParent) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  TempDir scratch;
  const std::string folder = scratch.Path();
  for (const char* dir : {"/outer", "/outer/inner"}) ::mkdir((folder + dir).c_str(), 0755);
  std::ofstream(folder + "/outer/inner/f.txt") << "f";
  ::symlink("outer/inner", (folder + "/link").c_str());
  // Times set last, deepest first: creating entries changes a directory's.
  const std::time_t oneDay = 86400;
  const std::pair<const char*, std::time_t> stamps[] = {{"/outer/inner/f.txt", k2001_02_03_040506 + 3 * oneDay},
                                                        {"/outer/inner", k2001_02_03_040506 + oneDay},
                                                        {"/outer", k2001_02_03_040506 + 2 * oneDay},
                                                        {"", k2001_02_03_040506 + 4 * oneDay}};
  for (const auto& [path, when] : stamps) {
    const utimbuf stamp{when, when};
    ::utime((folder + path).c_str(), &stamp);
  }
  const auto date = [](int day) { return static_cast<std::uint16_t>((21 << 9) | (2 << 5) | day); };
  struct Case {
    const char* path;
    std::uint16_t dot, dotDot, third;  // the third entry: INNER or F.TXT
  };
  const Case cases[] = {{"OUTER", date(5), date(7), date(4)},
                        {"OUTER\\INNER", date(4), date(5), date(6)},
                        {"LINK", date(4), date(7), date(6)}};
  DriveVariable drive('A', folder);
  for (const bool inWalk : {false, true}) {
    std::optional<DriveWalk> walk;
    if (inWalk) walk.emplace('A');
    std::vector<DosDirEntry> entries;
    ASSERT_EQ(ListDriveDirectory('A', "", entries), DriveStatus::Ok);
    for (const Case& c : cases) {
      ASSERT_EQ(ListDriveDirectory('A', c.path, entries), DriveStatus::Ok) << c.path;
      ASSERT_GE(entries.size(), 3u) << c.path;
      EXPECT_EQ(entries[0].date, c.dot) << c.path << (inWalk ? " in a walk" : "");
      EXPECT_EQ(entries[1].date, c.dotDot) << c.path << (inWalk ? " in a walk" : "");
      EXPECT_EQ(entries[2].date, c.third) << c.path;
      EXPECT_EQ(entries[0].time, (4 << 11) | (5 << 5) | 3) << c.path;
    }
  }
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
  // A folder on a file system that is not a readable FAT device gives the
  // boot sector a DOS drive of it would give, alone and in a walk: 512-byte
  // sectors in clusters of the size its free space is counted in; every
  // other sector is blank.
  for (const bool inWalk : {false, true}) {
    std::optional<DriveWalk> walk;
    if (inWalk) walk.emplace('B');
    SectorData boot;
    ASSERT_TRUE(ReadDriveSector('B', 0, 0, 1, boot)) << inWalk;
    if (std::string_view(reinterpret_cast<const char*>(boot.data()) + 3, 8) != "CALVODIR")
      GTEST_SKIP() << "the mounted device is readable here";
    EXPECT_EQ(ReadLe16(boot, BootSectorOffset::BytesPerSector), 512);
    EXPECT_EQ(boot[BootSectorOffset::SectorsPerCluster], space.sectorsPerCluster);
    EXPECT_EQ(ReadLe16(boot, BootSectorOffset::TotalSectors16),
              std::min<std::uint32_t>(std::uint32_t{space.totalClusters} * space.sectorsPerCluster, 0x7FFF));
    EXPECT_EQ(boot[510], 0x55);
    EXPECT_EQ(boot[511], 0xAA);
    SectorData other;
    other.fill(0xAA);
    EXPECT_TRUE(ReadDriveSector('B', 0, 1, 3, other)) << inWalk;
    EXPECT_EQ(other, SectorData{}) << inWalk;
  }
  // One that holds DOS's system files is a boot disk: its sector stays blank.
  WriteWholeFile(root_.Path() + "/IO.SYS", "io");
  WriteWholeFile(root_.Path() + "/MSDOS.SYS", "msdos");
  SectorData boot;
  boot.fill(0xAA);
  EXPECT_TRUE(ReadDriveSector('B', 0, 0, 1, boot));
  EXPECT_EQ(boot, SectorData{});
}

// Every directory of a drive, breadth first: its path and the names it
// lists, "." and ".." included, in name order (an image made by mcopy lays
// them out in another order than the folder lists them).
std::map<std::string, std::vector<std::string>> Tree(char drive) {
  std::map<std::string, std::vector<std::string>> tree;
  std::deque<std::string> pending{""};
  while (!pending.empty() && tree.size() < 100) {
    const std::string path = pending.front();
    pending.pop_front();
    std::vector<DosDirEntry> entries;
    EXPECT_EQ(ListDriveDirectory(drive, path, entries), DriveStatus::Ok) << path;
    std::vector<std::string>& names = tree[path];
    for (const DosDirEntry& entry : entries) {
      names.push_back(entry.name + ((entry.attributes & 0x10) != 0 ? "/" : ""));
      if ((entry.attributes & 0x10) == 0 || entry.name == "." || entry.name == "..") continue;
      pending.push_back(path.empty() ? entry.name : path + "\\" + entry.name);
    }
    std::sort(names.begin(), names.end());
  }
  return tree;
}

// The folder and an image that mcopy made of it show the same names in the
// same tree: code page 437 characters kept, a character it lacks replaced
// in an alias, a link to a directory followed, and a link back up skipped
// (which mcopy skips as well).
TEST(FolderAsMcopyCopiesIt, SameNamesAndTree) {
  TempDir scratch;
  const std::string folder = scratch.Path() + "/tree";
  for (const char* dir : {"", "/real", "/real/deep"}) ::mkdir((folder + dir).c_str(), 0755);
  for (const char* file : {"/CAF\xC3\x89.TXT", "/snowman \xE2\x98\x83 file.txt", "/real/deep/f.txt"})
    std::ofstream(folder + file) << "x";
  ::symlink("real", (folder + "/link").c_str());
  ::symlink("..", (folder + "/real/up").c_str());

  FatImage image("", 1440);
  image.CopyTree(folder);
  DriveVariable a('A', image.Path());
  DriveVariable b('B', folder);
  const auto fromImage = Tree('A');
  EXPECT_EQ(Tree('B'), fromImage);
  // What both show, so that an empty tree cannot pass.
  EXPECT_EQ(fromImage.at(""), (std::vector<std::string>{"CAF\x90.TXT", "LINK/", "REAL/", "SNOWMA~1.TXT"}));
  EXPECT_EQ(fromImage.at("LINK\\DEEP"), (std::vector<std::string>{"../", "./", "F.TXT"}));
}

// A link to a directory is listed as a directory and walked like one; a
// link to a directory above it would repeat the tree and is left out
// wherever it lies, as is the directory linking to itself.
TEST(FolderLinks, DirectoryLinksAreFollowedAndLoopsLeftOut) {
  TempDir scratch;
  const std::string folder = scratch.Path();
  for (const char* dir : {"/a", "/a/b", "/other"}) ::mkdir((folder + dir).c_str(), 0755);
  std::ofstream(folder + "/other/o.txt") << "o";
  ::symlink("../../other", (folder + "/a/b/toother").c_str());
  ::symlink("..", (folder + "/a/b/up").c_str());
  ::symlink(folder.c_str(), (folder + "/a/b/top").c_str());
  ::symlink(".", (folder + "/a/b/self").c_str());
  DriveVariable drive('A', folder);
  const auto tree = Tree('A');
  EXPECT_EQ(tree.at("A\\B"), (std::vector<std::string>{"../", "./", "TOOTHER/"}));
  EXPECT_EQ(tree.at("A\\B\\TOOTHER"), (std::vector<std::string>{"../", "./", "O.TXT"}));
  EXPECT_EQ(tree.size(), 5u);  // the root, A, OTHER, A\B and A\B\TOOTHER
}

}  // namespace

}  // namespace calvo
