// BrowseDirectory and ScanDrive on the headless screen: the sorted list,
// the highlight bar and its keys, and the moves between directories.
#include <gtest/gtest.h>

#include <fstream>

#include "fat/fat_dir_entry.h"
#include "acquire/tree_scan.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "catalog/shared_state.h"
#include "support/fat_image_builder.h"
#include "support/headless_session.h"
#include "watched_screen.h"

namespace calvo {

namespace {

// Drives the directory browser with scripted keys and checks what it leaves on the screen. A test
// binds a drive letter to a disk image or folder, queues its keys, and only then calls the
// browser, which reads them all within that one call. The names are read back from the list rows
// and the bar is found by its colours, since the browser returns just a string: empty after
// Escape, path and line after Enter on a file. What has vanished by the time of the return, such
// as messages, is looked up in the watcher's record.
constexpr int FirstListRow = 17, LastListRow = 22, TextColumn = 8;

class BrowserTest : public AcquireTest {
 protected:
  // The box of the SCAN button.
  std::string Browse(const std::string& path) { return BrowseDirectory({.frame = {6, 16, 78, 23}}, path); }

  // The names on the six list rows ("" for an empty row).
  std::vector<std::string> ShownNames() {
    std::vector<std::string> names;
    // Twelve columns hold the longest 8.3 name: eight letters, the dot and three more.
    for (int row = FirstListRow; row <= LastListRow; ++row) names.push_back(Trimmed(ScreenText(row, TextColumn, 12)));
    return names;
  }

  // The list row under the bar (grey on black), 0 when none.
  int BarRow() {
    // Only the first text cell of a row is tested, and 0 can't be mistaken for a list row because
    // those start at 17.
    int found = 0;
    for (int row = FirstListRow; row <= LastListRow; ++row)
      if (ForegroundAt(row, TextColumn) == 7 && BackgroundAt(row, TextColumn) == 0) found = row;
    return found;
  }
};

std::vector<std::string> Names(int from, int to) {
  std::vector<std::string> names;
  // Adding 100 and dropping the first digit pads to two digits: 7 gives 107, then F07.TXT. With
  // the padding, name order equals number order.
  for (int i = from; i <= to; ++i) names.push_back("F" + std::to_string(100 + i).substr(1) + ".TXT");
  return names;
}

// Thirteen files, written out of name order.
class ThirteenFiles : public BrowserTest {
 protected:
  ThirteenFiles() : image("", 1440), drive('A', image.Path()) {
    for (int i : {7, 1, 13, 2, 12, 3, 11, 4, 10, 5, 9, 6, 8})
      image.AddFile("F" + std::to_string(100 + i).substr(1) + ".TXT", "x");
  }
  // Must stay declared before drive: members are built in declaration order, and drive is
  // initialised from image.Path().
  FatImage image;
  DriveVariable drive;
};

TEST_F(ThirteenFiles, FirstPageIsSortedWithTheBarOnTop) {
  // A blue ground laid first lets the black shadow cells be told from the cells the box leaves
  // alone.
  BlankRows(1, 25, PcColor::Yellow, PcColor::Blue);
  platform.Key(KeyEscape);
  EXPECT_EQ(Browse("A:\\*.*"), "");
  EXPECT_EQ(ShownNames(), Names(1, 6));
  EXPECT_EQ(BarRow(), 17);
  EXPECT_TRUE(ColorsAt(17, 8, 67, 7, 0));  // the bar over the whole 67-column line
  EXPECT_TRUE(ColorsAt(18, 8, 67, 0, 7));
  EXPECT_EQ(CellChar(16, 6), 0xDA);  // raised single-line box, 71 columns wide
  EXPECT_EQ(CellChar(16, 76), 0xBF);
  EXPECT_EQ(CellChar(23, 76), 0xD9);
  // Its shadow: two columns on the right from the second row, one row below
  // from the second column.
  EXPECT_EQ(BackgroundAt(16, 77), 1);
  for (int row = 17; row <= 24; ++row) {
    EXPECT_EQ(BackgroundAt(row, 77), 0) << row;
    EXPECT_EQ(BackgroundAt(row, 78), 0) << row;
  }
  // Column 6 is still blue, since the bottom shadow starts one column in from the box's left edge.
  EXPECT_EQ(BackgroundAt(24, 6), 1);
  EXPECT_EQ(BackgroundAt(24, 7), 0);
  EXPECT_TRUE(TextAt(25, 6, "TO EXIT PRESS <ESC> KEY!! OR TO SEE SUBDIRECTORY PRESS ENTER ON SUB"));
  EXPECT_TRUE(ColorsAt(25, 6, 67, 14, 1));
}

// Each step is a whole key sequence for a fresh browse that starts at entry 1, not a continuation
// of the step before.
struct PagingStep {
  std::vector<unsigned char> scans;
  int first, last;  // entries shown
  int barRow;
};

TEST_F(ThirteenFiles, PagingExample) {
  // A page is six entries, but the last page stays full: from 7-12 a page down stops at 8-13,
  // because 13 is the last file. A page up from there goes back six to 2-7, and the next one stops
  // at 1-6. Of six downs, five take the bar from row 17 to 22 and the sixth scrolls the list by
  // one.
  const PagingStep steps[] = {
      {{ScanPageDown}, 7, 12, 17},
      {{ScanPageDown, ScanPageDown}, 8, 13, 17},
      {{ScanPageDown, ScanPageDown, ScanPageUp}, 2, 7, 17},
      {{ScanPageDown, ScanPageDown, ScanPageUp, ScanPageUp}, 1, 6, 17},
      {{ScanPageDown, ScanPageDown, ScanPageDown}, 8, 13, 17},                   // nothing more below
      {{ScanDown, ScanDown, ScanDown, ScanDown, ScanDown, ScanDown}, 2, 7, 22},  // scrolls
      {{ScanDown, ScanDown, ScanUp}, 1, 6, 18},
      {{ScanUp}, 1, 6, 17},                               // top of the first page
      {{ScanPageDown, ScanPageDown, ScanUp}, 7, 12, 17},  // scrolls back one line
  };
  for (const PagingStep& step : steps) {
    SCOPED_TRACE(::testing::Message() << "step ending on " << step.first << "-" << step.last);
    for (unsigned char scan : step.scans) platform.ExtendedKey(scan);
    platform.Key('x');  // ignored
    // Escape is queued last, so the browse that it ends leaves no keys over for the next step.
    platform.Key(KeyEscape);
    EXPECT_EQ(Browse("A:\\*.*"), "");
    EXPECT_EQ(ShownNames(), Names(step.first, step.last));
    EXPECT_EQ(BarRow(), step.barRow);
  }
}

TEST_F(ThirteenFiles, EnterOnAFileGivesItsPathAndLine) {
  platform.ExtendedKey(ScanDown);
  platform.Key(KeyEnter);
  std::string result = Browse("A:\\*.*");
  EXPECT_EQ(result.substr(0, 10), "A:\\F02.TXT");
  // The result is "A:\" followed by the whole 67-column list line, which itself begins with the
  // file name.
  EXPECT_EQ(result.size(), 3u + 67u);
}

TEST_F(BrowserTest, ThreeEntriesLeaveThreeRowsEmpty) {
  FatImage image("", 1440);
  for (const char* name : {"C.TXT", "A.TXT", "B.TXT"}) image.AddFile(name, "x");
  DriveVariable drive('A', image.Path());
  // More downs than entries: the bar has to stop on the third, row 17 + 2 = 19, and the page keys
  // after them must not move it.
  for (int i = 0; i < 5; ++i) platform.ExtendedKey(ScanDown);
  platform.ExtendedKey(ScanPageDown);
  platform.ExtendedKey(ScanPageUp);
  platform.Key(KeyEscape);
  EXPECT_EQ(Browse("A:\\*.*"), "");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT", "", "", ""}));
  EXPECT_EQ(BarRow(), 19);
}

TEST_F(BrowserTest, LabelOnlyDiskListsTheLabel) {
  FatImage image("", 1440);
  image.SetLabel("LABELONLY");
  DriveVariable drive('A', image.Path());
  platform.Key(KeyEscape);
  Browse("A:\\*.*");
  // The nine-letter label is shown like a file name, split after eight letters, so its last letter
  // lands behind a dot.
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"LABELONL.Y", "", "", "", "", ""}));
}

// The root, GAMES and DOOM each list differently, so the names on the screen tell which directory
// a key led to.
class GamesDisk : public BrowserTest {
 protected:
  GamesDisk() : image("", 1440), drive('A', image.Path()) {
    image.AddFile("README.TXT", "r");
    image.MakeDirectory("GAMES");
    image.AddFile("GAMES\\TETRIS.EXE", "t");
    image.MakeDirectory("GAMES\\DOOM");
    image.AddFile("GAMES\\DOOM\\DOOM.WAD", "d");
  }
  FatImage image;
  DriveVariable drive;
};

TEST_F(GamesDisk, DotAndDotDotListFirst) {
  platform.Key(KeyEscape);
  Browse("A:\\GAMES\\DOOM\\*.*");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{".", "..", "DOOM.WAD", "", "", ""}));
}

TEST_F(GamesDisk, EnterOnDotGoesToTheRoot) {
  platform.Key(KeyEnter);  // the bar starts on "."
  // The Enter opens a second listing inside the same Browse call; this Escape closes that one.
  platform.Key(KeyEscape);
  Browse("A:\\GAMES\\DOOM\\*.*");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"GAMES", "README.TXT", "", "", "", ""}));
}

TEST_F(GamesDisk, EnterOnDotDotGoesToTheParent) {
  platform.ExtendedKey(ScanDown);
  platform.Key(KeyEnter);
  platform.Key(KeyEscape);
  Browse("A:\\GAMES\\DOOM\\*.*");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{".", "..", "DOOM", "TETRIS.EXE", "", ""}));
}

TEST_F(GamesDisk, EnterOnDirectoriesGoesDownAndTheFileKeepsItsPath) {
  platform.Key(KeyEnter);  // GAMES
  // Each new listing starts with the bar on ".", so two downs pass "." and ".." and reach DOOM,
  // and later DOOM.WAD.
  platform.ExtendedKey(ScanDown);
  platform.ExtendedKey(ScanDown);
  platform.Key(KeyEnter);  // DOOM
  platform.ExtendedKey(ScanDown);
  platform.ExtendedKey(ScanDown);
  platform.Key(KeyEnter);  // DOOM.WAD
  std::string result = Browse("A:\\*.*");
  EXPECT_EQ(result.substr(0, 22), "A:\\GAMES\\DOOM\\DOOM.WAD");
}

TEST_F(GamesDisk, DotDotInTheRootOfAPathWithoutParentGoesToTheRoot) {
  platform.ExtendedKey(ScanDown);
  platform.Key(KeyEnter);  // ".." of A:\GAMES\*.* is the root
  platform.Key(KeyEscape);
  Browse("A:\\GAMES\\*.*");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"GAMES", "README.TXT", "", "", "", ""}));
}

TEST_F(BrowserTest, WorkingShowsOnTheTopBorderWhileTheNextDirectoryIsRead) {
  FatImage image("", 1440);
  image.MakeDirectory("BROKEN");
  std::vector<std::uint8_t> bytes = image.Bytes();
  // Only the start cluster is overwritten. The name stays intact, so BROKEN is still listed and
  // Enter tries to open it, and the failure comes on reading its contents.
  Poke16(bytes, Mkfs1440Offset::Root + DirSlotOffset::StartCluster,
         4095);  // BROKEN, the first slot, starts off the disk
  image.WriteBytes(bytes);
  DriveVariable drive('A', image.Path());
  // No Escape is queued: after the error the browser finds nothing to list and returns by itself.
  platform.Key(KeyEnter);
  platform.recording = true;
  EXPECT_EQ(Browse("A:\\*.*"), "");
  ASSERT_EQ(watcher.alerts, std::vector<std::string>{"ERROR READING DIRECTORY!!!"});
  bool working = false;
  // Indexes count from 0 here, so [15] is screen row 16, the top border, and offset 36 is column
  // 37.
  for (const auto& frame : watcher.frames)
    if (frame[15].substr(36, 7) == "WORKING") working = true;
  EXPECT_TRUE(working);
  // In the colours of the page's bottom row, which is not under the bar.
  for (const auto& shot : platform.snapshots) {
    const Cell* row16 = shot.screen.cells[15];
    // Snapshots without the word at this place are skipped; its first and last letters are enough
    // to recognise it.
    if (row16[36].ch != 'W' || row16[42].ch != 'G') continue;
    for (int c = 36; c < 43; ++c) EXPECT_EQ(row16[c].attr, MakeAttr(PcColor::Black, PcColor::Grey)) << c;
  }
  EXPECT_TRUE(watcher.Showed("NO FILES WERE FOUND ON THE DISK!!!", 21));
}

TEST_F(BrowserTest, EmptyDiskSaysNoFilesAndBlanksItsBox) {
  FatImage image("", 1440);
  DriveVariable drive('A', image.Path());
  EXPECT_EQ(Browse("A:\\*.*"), "");
  EXPECT_TRUE(watcher.Showed("NO FILES WERE FOUND ON THE DISK!!!", 21));
  EXPECT_EQ(platform.bells, 0);
  // No key is queued, so the message has to end by its own pause, at least two seconds on the
  // platform's clock.
  EXPECT_GE(platform.ElapsedMilliseconds(), 2000);
  EXPECT_TRUE(TextAt(21, 1, std::string(80, ' ')));
  EXPECT_TRUE(ColorsAt(20, 1, 80, 14, 1));
  EXPECT_TRUE(ColorsAt(23, 1, 80, 14, 1));
}

TEST_F(BrowserTest, ScanDriveClearsItsAreaAfterwards) {
  FatImage image("", 1440);
  image.AddFile("A.TXT", "a");
  DriveVariable drive('A', image.Path());
  platform.Key(KeyEscape);
  ScanDrive("A");
  // These rows take in the box at 16 to 23, its shadow on 24 and the key help on 25.
  for (int row = 16; row <= 25; ++row) {
    EXPECT_TRUE(TextAt(row, 1, std::string(80, ' ')));
    EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1));
  }
  // Proves that the list had really been drawn before the area was cleared.
  EXPECT_TRUE(watcher.Showed("A.TXT", 17));
}

TEST_F(BrowserTest, DirectoryLargerThanTextArrayListsItsFirstEntries) {
  TempDir folder;
  // One file more than the 10000 that can be listed. The files are empty because only their names
  // matter, and six digits keep each name within eight letters.
  for (int i = 0; i < 10001; ++i) std::ofstream(folder.Path() + "/F" + std::to_string(100000 + i) + ".TXT") << "";
  DriveVariable drive('A', folder.Path());
  platform.Wait(5000);  // the message box's pause runs out first
  platform.Key(KeyEscape);
  Browse("A:\\*.*");
  EXPECT_EQ(watcher.alerts, std::vector<std::string>{"TOO MANY FILES IN DIRECTORY, ONLY 10000 LISTED!!!"});
  EXPECT_FALSE(TextArray[10000].empty());
}

}  // namespace

namespace {

// With the look inside archives on, SCAN shows each archive's files right
// after its line, in the archive's order, not sorted among the others.
TEST_F(BrowserTest, ArchiveMembersFollowTheirArchive) {
  TempDir work;
  // ZED is written before ALPHA, so archive order and sorted order differ and the test can tell
  // them apart.
  const std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    for name in ('ZED.TXT', 'ALPHA.TXT'):\n"
      "        z.writestr(zipfile.ZipInfo(name, (1993, 12, 10, 1, 0, 0)), 'x')\n";
  RunCommand("timeout 60 python3 -c " + ShellQuoted(script) + " " + ShellQuoted(work.Path() + "/a.zip"));
  FatImage image("", 1440);
  image.AddFile("NOTES.TXT", "n");
  image.AddFile("GAMES.ZIP", ReadWholeFile(work.Path() + "/a.zip"));
  image.AddFile("ZIP.TXT", "z");
  DriveVariable drive('A', image.Path());
  // Both values run in one process, so the setting has to take effect anew on each browse.
  for (const char* value : {"0", "1"}) {
    ::setenv("CALVODIR_ARCHIVES", value, 1);
    platform.Key(KeyEscape);
    Browse("A:\\*.*");
    const std::vector<std::string> plain = {"GAMES.ZIP", "NOTES.TXT", "ZIP.TXT", "", "", ""};
    const std::vector<std::string> inside = {"GAMES.ZIP", "ZED.TXT", "ALPHA.TXT", "NOTES.TXT", "ZIP.TXT", ""};
    // EXPECT rather than ASSERT: a mismatch must not leave the test before the variable is unset.
    EXPECT_EQ(ShownNames(), std::string(value) == "1" ? inside : plain) << value;
  }
  ::unsetenv("CALVODIR_ARCHIVES");
  // The screen still shows the second pass, so this row is ZED.TXT, the first member under
  // GAMES.ZIP.
  EXPECT_EQ(ScreenText(FirstListRow + 1, TextColumn + 57, 3), " +[");
}

}  // namespace

}  // namespace calvo
