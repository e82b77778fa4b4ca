// The DOS and BIOS stand-ins: the directory search, and the byte layouts of
// sector reads and free space, over FAT images built with mkfs.fat and mtools.
#include <gtest/gtest.h>

#include <csignal>
#include <span>

#include "acquire/disk_services.h"
#include "acquire/search_pattern.h"
#include "bytes/byte_order.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

struct PatternCase {
  const char* text;
  char drive;
  const char* dirPath;
  const char* name;
};

// The drive comes back in upper case, and the path loses the backslashes at both of its ends, so
// A:GAMES\DOOM\*.* and A:\GAMES\DOOM\*.* split alike.
TEST(SearchPattern, SplitsDriveDirectoryAndName) {
  const PatternCase cases[] = {
      {"A:*.*", 'A', "", "*.*"},
      {"A:\\*.*", 'A', "", "*.*"},
      {"b:GAMES\\*.*", 'B', "GAMES", "*.*"},
      {"A:\\GAMES\\DOOM\\*.*", 'A', "GAMES\\DOOM", "*.*"},
      {"A:GAMES\\DOOM\\*.*", 'A', "GAMES\\DOOM", "*.*"},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.text);
    SearchPattern parsed;
    ASSERT_TRUE(ParseSearchPattern(c.text, parsed));
    EXPECT_EQ(parsed.drive, c.drive);
    EXPECT_EQ(parsed.dirPath, c.dirPath);
    EXPECT_EQ(parsed.name, c.name);
  }
}

// The three ways to lack a drive: no colon at all, nothing before the colon, and a digit where the
// letter belongs.
TEST(SearchPattern, RefusesAPatternWithoutDrive) {
  SearchPattern parsed;
  EXPECT_FALSE(ParseSearchPattern("*.*", parsed));
  EXPECT_FALSE(ParseSearchPattern(":*.*", parsed));
  EXPECT_FALSE(ParseSearchPattern("1:*.*", parsed));
}

TEST(SearchPattern, KeepsAPathLongerThanTheDosBuffer) {
  std::string deep = "A:\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\*.*";
  // Guards the test itself: a path shortened to 49 characters or fewer would no longer show that
  // nothing is cut off.
  ASSERT_GT(deep.size(), 49u);
  SearchPattern parsed;
  ASSERT_TRUE(ParseSearchPattern(deep, parsed));
  EXPECT_EQ(parsed.dirPath, "LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006");
}

// The pattern *.* also takes names without a dot, case is ignored, and a question mark may stand
// for no character at the end of the name part: A?.TXT takes A.TXT and AB.TXT but not ABC.TXT.
TEST(SearchPattern, MatchesNamesTheDosWay) {
  EXPECT_TRUE(MatchesNamePattern(".", "*.*"));
  EXPECT_TRUE(MatchesNamePattern("README", "*.*"));
  EXPECT_TRUE(MatchesNamePattern("COMMAND.COM", "*.COM"));
  EXPECT_TRUE(MatchesNamePattern("COMMAND.COM", "command.com"));
  EXPECT_TRUE(MatchesNamePattern("AB.TXT", "A?.TXT"));
  EXPECT_TRUE(MatchesNamePattern("A.TXT", "A?.TXT"));
  EXPECT_FALSE(MatchesNamePattern("ABC.TXT", "A?.TXT"));
  EXPECT_FALSE(MatchesNamePattern("COMMAND.COM", "*.EXE"));
  EXPECT_FALSE(MatchesNamePattern("README", "NOSUCH.TXT"));
}

class DiskServices : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(DiskServices, LabelOnlyDiskGivesTheLabelThenNothing) {
  FatImage image("", 1440);
  image.SetLabel("ONLYLABEL");
  DriveVariable drive('A', image.Path());
  DirSearchStep first = FindFirst("A:*.*");
  ASSERT_EQ(first.status, SearchStatus::Found);
  EXPECT_EQ(first.entry.attributes, 0x08);
  // A label is stored like a file name, eight characters and then three, so the nine of ONLYLABEL
  // come back with a dot after the eighth.
  EXPECT_EQ(first.entry.name, "ONLYLABE.L");
  EXPECT_EQ(FindNext().status, SearchStatus::NoEntry);
}

TEST_F(DiskServices, EntryHoldsSizeDateAndTime) {
  FatImage image("", 1440);
  image.AddFile("NOTES.TXT", std::string(1234, 'x'), "1993-03-07 14:05:08");
  DriveVariable drive('A', image.Path());
  DirSearchStep found = FindFirst("A:\\*.*");
  ASSERT_EQ(found.status, SearchStatus::Found);
  EXPECT_EQ(found.entry.size, 1234u);
  // DOS packs a date as years since 1980, month and day in 7, 4 and 5 bits: 1993 gives 13. The
  // time below is hour, minute and half seconds in 5, 6 and 5 bits, so 8 seconds are kept as 4.
  EXPECT_EQ(found.entry.date, (13u << 9) | (3u << 5) | 7u);
  EXPECT_EQ(found.entry.time, (14u << 11) | (5u << 5) | 4u);
  EXPECT_EQ(found.entry.name, "NOTES.TXT");
}

TEST_F(DiskServices, SubDirectoryStartsWithDotAndDotDot) {
  FatImage image("", 1440);
  image.MakeDirectory("GAMES");
  image.MakeDirectory("GAMES\\DOOM");
  DriveVariable drive('A', image.Path());
  for (const char* pattern : {"A:GAMES\\DOOM\\*.*", "A:\\GAMES\\DOOM\\*.*"}) {
    SCOPED_TRACE(pattern);
    DirSearchStep dot = FindFirst(pattern);
    ASSERT_EQ(dot.status, SearchStatus::Found);
    EXPECT_EQ(dot.entry.name, ".");
    EXPECT_EQ(dot.entry.attributes, 0x10);
    DirSearchStep dotDot = FindNext();
    ASSERT_EQ(dotDot.status, SearchStatus::Found);
    EXPECT_EQ(dotDot.entry.name, "..");
    EXPECT_EQ(FindNext().status, SearchStatus::NoEntry);
  }
}

// An empty root is a search that worked and found nothing, while a missing directory or disk is a
// failure; callers can tell the two apart by the status alone.
TEST_F(DiskServices, EmptyDiskGivesNoEntryAndFailuresAreErrors) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(FindFirst("A:*.*").status, SearchStatus::NoEntry);
  EXPECT_EQ(FindFirst("A:NOSUCH\\*.*").status, SearchStatus::Failed);
  EXPECT_EQ(FindFirst("B:*.*").status, SearchStatus::Failed);  // no disk in B:
  EXPECT_EQ(FindNext().status, SearchStatus::NoEntry);         // after a failed search
}

TEST_F(DiskServices, NamePatternSelectsEntries) {
  FatImage image("", 1440);
  image.AddFile("ONE.TXT", "1");
  image.AddFile("TWO.DOC", "2");
  image.AddFile("THREE.TXT", "3");
  DriveVariable drive('A', image.Path());
  DirSearchStep first = FindFirst("A:*.TXT");
  ASSERT_EQ(first.status, SearchStatus::Found);
  EXPECT_EQ(first.entry.name, "ONE.TXT");
  // FindNext takes no pattern and goes on with the one given to FindFirst, which is why TWO.DOC is
  // passed over.
  DirSearchStep second = FindNext();
  ASSERT_EQ(second.status, SearchStatus::Found);
  EXPECT_EQ(second.entry.name, "THREE.TXT");
  EXPECT_EQ(FindNext().status, SearchStatus::NoEntry);
}

TEST(DiskServicesNoSearch, FindNextWithoutFindFirstGivesNoEntry) {
  EXPECT_EQ(FindNext().status, SearchStatus::NoEntry);
}

// The record is four little-endian words: sectors per cluster, free clusters, bytes per sector and
// total clusters. Of 2880 sectors, 1 boot sector, 2 FATs of 9 and 14 root directory sectors are
// taken, which leaves 2880 - 33 = 2847 clusters of one sector, all free on an empty disk.
TEST_F(DiskServices, FreeSpaceOfAnEmptyHighDensityDisk) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  FreeSpaceResult space = GetFreeSpace(1);
  ASSERT_TRUE(space.ok);
  std::span<const std::uint8_t> words(space.record);
  EXPECT_EQ(ReadLe16(words, 0), 1);
  EXPECT_EQ(ReadLe16(words, 2), 2847);
  EXPECT_EQ(ReadLe16(words, 4), 512);
  EXPECT_EQ(ReadLe16(words, 6), 2847);
}

TEST_F(DiskServices, FreeSpaceFailsWithoutDiskAndKnowsNoOtherDrives) {
  ::unsetenv("CALVODIR_DRIVE_A");
  EXPECT_FALSE(GetFreeSpace(1).ok);
  // For a drive code other than A: or B: the call still reports ok, and only 0xFFFF in the first
  // word tells that there is no such drive. A caller has to check both.
  for (std::uint8_t code : std::initializer_list<std::uint8_t>{0, 3, 7}) {
    FreeSpaceResult space = GetFreeSpace(code);
    ASSERT_TRUE(space.ok);
    EXPECT_EQ(ReadLe16(std::span<const std::uint8_t>(space.record), 0), 0xFFFF);
  }
}

// The second field of the address is the sector, counted from 1, and the last is the drive, 0 for
// A: and 1 for B:. The two images differ in size so that their boot sectors differ, and a read
// from the wrong drive would show.
TEST_F(DiskServices, ReadSectorFollowsTheBiosAddress) {
  FatImage a("", 1440);
  FatImage b("", 720);
  DriveVariable driveA('A', a.Path());
  DriveVariable driveB('B', b.Path());
  SectorData boot = ReadSector(SectorAddress{0, 1, 0, 1});
  std::vector<std::uint8_t> expected = b.Bytes();
  EXPECT_TRUE(std::equal(boot.begin(), boot.end(), expected.begin()));
  // Sector 2 of A: is the first FAT sector, starting with the media byte.
  EXPECT_EQ(ReadSector(SectorAddress{0, 2, 0, 0})[0], 0xF0);
}

TEST_F(DiskServices, ReadSectorGivesZerosOnFailure) {
  ::unsetenv("CALVODIR_DRIVE_A");
  SectorData nothing = ReadSector(SectorAddress{0, 1, 0, 0});
  EXPECT_TRUE(std::all_of(nothing.begin(), nothing.end(), [](std::uint8_t b) { return b == 0; }));
  // With a disk in A: the zeros that follow can only come from drive number 5, not from an empty
  // drive.
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  SectorData wrongDrive = ReadSector(SectorAddress{0, 1, 0, 5});
  EXPECT_TRUE(std::all_of(wrongDrive.begin(), wrongDrive.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(DisableBreak, IgnoresTheBreakKeysAndPutsThemBack) {
  struct sigaction before {};
  // With a null new action sigaction only reports the current one, so looking changes nothing.
  sigaction(SIGINT, nullptr, &before);
  DisableBreak(0);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP}) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  // Had the signal not been ignored, its default action would end the whole test program here.
  std::raise(SIGINT);  // ignored: the test goes on
  DisableBreak(1);
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  // Compared with the handler saved at the start, not with SIG_DFL, since the test may be started
  // with SIGINT already handled otherwise.
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace

}  // namespace calvo
