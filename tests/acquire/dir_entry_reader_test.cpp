// ReadDirEntry over real FAT images: the 67-character lines, the end of a
// listing, and the box of a failed search.
#include <gtest/gtest.h>

#include "acquire/dir_entry_reader.h"
#include "screen/screen.h"
#include "support/fat_image_builder.h"
#include "support/headless_session.h"
#include "watched_screen.h"

namespace calvo {

namespace {

// Byte offset in the image of a root entry, counted from 0. Entries are 32 bytes long, so
// RootSlot(1) lies 32 bytes past the start of the root. On an image without a label, the first
// file added has slot 0.
std::size_t RootSlot(unsigned index) { return Mkfs1440Offset::Root + 32 * index; }

// Columns are 1-based, as the file line's layout counts them.
std::string Columns(const std::string& line, int from, int to) {
  // Both ends are included: columns 22 to 31 become substr(21, 10). substr throws when the start
  // lies past the end of the text, so an empty line fails loudly for later columns.
  return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

class ReadDirEntryTest : public AcquireTest {
 protected:
  // The lines of a whole listing.
  std::vector<std::string> Listing(const std::string& pattern) {
    std::vector<std::string> lines;
    // A pattern starts a search and empty text asks for its next line. An empty line ends the
    // loop, but a failed search returns the same, so callers check the number of lines too.
    for (std::string line = ReadDirEntry(pattern); !line.empty(); line = ReadDirEntry("")) lines.push_back(line);
    return lines;
  }
};

TEST_F(ReadDirEntryTest, WholeLineOfAnArchiveFile) {
  FatImage image("", 1440);
  image.AddFile("COMMAND.COM", std::string(1234, 'c'), "1993-03-07 14:05:08");
  DriveVariable drive('A', image.Path());
  // The layout the other tests cut up: name from column 1, size ending in 25, date in 35 to 44,
  // time in 50 to 57 and attributes in 60 to 67.
  EXPECT_EQ(ReadDirEntry("A:*.*"), "COMMAND.COM          1234 Bytes   03-07-1993     14:05:08  [A     ]");
  EXPECT_EQ(ReadDirEntry(""), "");
}

TEST_F(ReadDirEntryTest, VolumeLabelLine) {
  FatImage image("", 1440);
  image.SetLabel("MYDISK");
  DriveVariable drive('A', image.Path());
  std::string line = ReadDirEntry("A:*.*");
  ASSERT_EQ(line.size(), 67u);
  EXPECT_EQ(Columns(line, 1, 12), "MYDISK      ");
  EXPECT_EQ(Columns(line, 22, 31), "Disk Label");
  EXPECT_EQ(Columns(line, 60, 67), "[  V   ]");
}

TEST_F(ReadDirEntryTest, LargeSizeEndsInColumn25) {
  FatImage image("", 1440);
  image.AddFile("BIG.DAT", "x");
  std::vector<std::uint8_t> bytes = image.Bytes();
  // Bytes 28 to 31 of an entry hold the file size. Only this field is changed, so the entry claims
  // 123456789 bytes while the file still has one. Nine digits in columns 15 to 25 leave two blanks
  // in front.
  Poke32(bytes, RootSlot(0) + 28, 123456789);
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  std::string line = ReadDirEntry("A:*.*");
  EXPECT_EQ(Columns(line, 15, 25), "  123456789");
  EXPECT_EQ(Columns(line, 26, 34), " Bytes   ");
}

TEST_F(ReadDirEntryTest, FirstMomentOfTheFatCalendar) {
  FatImage image("", 1440);
  // FAT dates count their years from 1980, so this is the smallest date with a real month and day.
  image.AddFile("OLD.TXT", "o", "1980-01-01 00:00:00");
  DriveVariable drive('A', image.Path());
  std::string line = ReadDirEntry("A:*.*");
  EXPECT_EQ(Columns(line, 35, 44), "01-01-1980");
  EXPECT_EQ(Columns(line, 50, 57), "00:00:00");
}

TEST_F(ReadDirEntryTest, DatesAndTimesAsMtoolsWroteThem) {
  struct Stamp {
    const char* written;
    const char* date;
    const char* time;
  };
  const Stamp stamps[] = {
      {"1993-03-07 14:05:08", "03-07-1993", "14:05:08"},
      {"2001-02-03 04:05:07", "02-03-2001", "04:05:06"},  // seconds in steps of two
      {"1999-12-31 23:59:58", "12-31-1999", "23:59:58"},
      {"2107-12-31 23:59:58", "12-31-2107", "23:59:58"},  // the last FAT year
      {"2024-10-09 09:09:09", "10-09-2024", "09:09:08"},
  };
  FatImage image("", 1440);
  int n = 0;
  // Each file gets a name of its own, F0.TXT to F4.TXT, because two equal names in a row would end
  // the listing early.
  for (const Stamp& s : stamps) image.AddFile("F" + std::to_string(n++) + ".TXT", "x", s.written);
  DriveVariable drive('A', image.Path());
  std::vector<std::string> lines = Listing("A:*.*");
  // Must stop the test on a mismatch, since the loop uses the index of a line to pick its stamp.
  ASSERT_EQ(lines.size(), std::size(stamps));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(stamps[i].written);
    EXPECT_EQ(Columns(lines[i], 35, 44), stamps[i].date);
    EXPECT_EQ(Columns(lines[i], 50, 57), stamps[i].time);
  }
}

TEST_F(ReadDirEntryTest, AttributeLetters) {
  struct Case {
    const char* name;
    const char* flags;  // mattrib arguments
    const char* letters;
  };
  // Each letter has a fixed column: A in 61, S in 64, H in 65 and P, for read-only, in 66. AddFile
  // leaves the archive bit set, so the rows without an A clear it with -a.
  const Case cases[] = {
      {"PLAIN.TXT", "-a", "[      ]"},     {"ARCH.TXT", "+a", "[A     ]"},      {"HIDDEN.TXT", "-a +h", "[    H ]"},
      {"SYSTEM.TXT", "-a +s", "[   S  ]"}, {"RDONLY.TXT", "-a +r", "[     P]"}, {"ALL.TXT", "+a +s +h +r", "[A  SHP]"},
  };
  FatImage image("", 1440);
  for (const Case& c : cases) {
    image.AddFile(c.name, "x");
    image.SetAttributes(c.flags, c.name);
  }
  DriveVariable drive('A', image.Path());
  std::vector<std::string> lines = Listing("A:*.*");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Columns(lines[i], 60, 67), cases[i].letters);
  }
}

TEST_F(ReadDirEntryTest, DirectoryWithArchiveBit) {
  FatImage image("", 1440);
  image.MakeDirectory("GAMES");
  std::vector<std::uint8_t> bytes = image.Bytes();
  // Byte 11 of an entry holds the attributes: 0x30 is directory (0x10) plus archive (0x20), so
  // both A and D must show.
  Poke8(bytes, RootSlot(0) + 11, 0x30);
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  std::string line = ReadDirEntry("A:*.*");
  EXPECT_EQ(Columns(line, 1, 5), "GAMES");
  EXPECT_EQ(Columns(line, 22, 31), "     <DIR>");
  EXPECT_EQ(Columns(line, 60, 67), "[AD    ]");
}

TEST_F(ReadDirEntryTest, NoMatchGivesEmptyTextWithoutTheBox) {
  FatImage image("", 1440);
  image.AddFile("README.TXT", "r");
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(ReadDirEntry("A:NOSUCH.TXT"), "");
  // No bell and no box: a search that finds nothing is told apart from one that could not read the
  // drive, though both return empty text.
  EXPECT_EQ(platform.bells, 0);
  EXPECT_FALSE(watcher.Showed("ERROR READING DIRECTORY!!!"));
}

TEST_F(ReadDirEntryTest, EmptyDriveShowsTheErrorBox) {
  ::unsetenv("CALVODIR_DRIVE_A");
  // A blue screen makes the box's red and its black shadow stand out from what was there before.
  BlankRows(1, 25, PcColor::Yellow, PcColor::Blue);
  EXPECT_EQ(ReadDirEntry("A:*.*"), "");
  ASSERT_EQ(watcher.alerts, std::vector<std::string>{"ERROR READING DIRECTORY!!!"});
  // The box stays for the caller to draw over.
  EXPECT_TRUE(TextAt(21, 27, "ERROR READING DIRECTORY!!!"));
  EXPECT_TRUE(ColorsAt(21, 27, 26, 15, 4));
  // The frame covers 41 columns, 20 to 60, so column 61 is the first one to its right.
  EXPECT_TRUE(ColorsAt(20, 20, 41, 14, 4));
  EXPECT_EQ(BackgroundAt(21, 61), 0);  // the shadow
  EXPECT_GE(platform.ElapsedMilliseconds(), 2000);
  EXPECT_LE(platform.ElapsedMilliseconds(), 4000);
}

TEST_F(ReadDirEntryTest, AKeyEndsTheErrorBoxEarly) {
  ::unsetenv("CALVODIR_DRIVE_A");
  // The key is waiting before the box opens, so the box must end well before its usual two seconds
  // or more.
  platform.Key(' ');
  EXPECT_EQ(ReadDirEntry("A:\\GAMES\\*.*"), "");
  EXPECT_LT(platform.ElapsedMilliseconds(), 1000);
}

TEST_F(ReadDirEntryTest, SameNameTwiceInARowEndsTheListing) {
  FatImage image("", 1440);
  image.AddFile("TWIN.TXT", "1");
  image.AddFile("OTHER.TXT", "2");
  std::vector<std::uint8_t> bytes = image.Bytes();
  // Slot 1 becomes a copy of slot 0: OTHER.TXT is gone and TWIN.TXT stands there twice. The second
  // one ends the listing, leaving one line.
  std::copy_n(bytes.begin() + RootSlot(0), 32, bytes.begin() + RootSlot(1));
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(Listing("A:*.*").size(), 1u);
}

// The name remembered from the last listing does not end the next one,
// even when that one starts with the same entry.
TEST_F(ReadDirEntryTest, NewPatternStartsAfreshAfterTheSameName) {
  FatImage image("", 1440);
  image.AddFile("ONLY.TXT", "1");
  DriveVariable drive('A', image.Path());
  // Stops after one line without reading to the end, so ONLY.TXT is still the last name seen when
  // the next pattern comes.
  ASSERT_EQ(Columns(ReadDirEntry("A:*.*"), 1, 8), "ONLY.TXT");
  EXPECT_EQ(Columns(ReadDirEntry("A:*.*"), 1, 8), "ONLY.TXT");
  EXPECT_EQ(ReadDirEntry(""), "");
}

TEST_F(ReadDirEntryTest, NameStopsAtTheFirstBlankOrControlCode) {
  FatImage image("", 1440);
  image.SetLabel("MY DISK");
  DriveVariable drive('A', image.Path());
  // The label is cut at its blank, and MY is then filled up with ten blanks to the 12 columns of a
  // name.
  EXPECT_EQ(Columns(ReadDirEntry("A:*.*"), 1, 12), "MY          ");
}

}  // namespace

}  // namespace calvo
