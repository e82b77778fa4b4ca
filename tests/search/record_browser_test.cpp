// The record browser over three disks a search found: stepping, Edit with
// the set rules, Show files and Delete, with the bytes of both catalogue
// files checked afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/records.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/record_browser.h"
#include "search/search_scan.h"
#include "search/search_test_support.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr const char* NoMore = "NO MORE!!";
constexpr const char* NoFiles = "NO FILES SAVED FOR THIS DISK!!";

class RecordBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    TestDisk alpha{1, "ALPHA", "FIRST DISK", "3 1/2 HD", "1457664", "1", "2", 1, 3};
    TestDisk beta{2, "BETA", "ONE FILE", "5 1/4 DD", "0", "", "", 4, 4};
    TestDisk gamma{3, "GAMMA", "NO FILES", "", "", "", "", 0, 0};
    disks = {DiskBytes(alpha), DiskBytes(beta), DiskBytes(gamma)};
    files = {FileBytes("A1.TXT", 1), FileBytes("A2.TXT", 1), FileBytes("A3.TXT", 1), FileBytes("B1.TXT", 2)};
    WriteDisks(disks);
    WriteFiles(files);
  }
};

TEST_F(RecordBrowserTest, ShowsTheFirstMatchInTheForm) {
  Browse();
  ASSERT_TRUE(ShowFrameWith(20, 15, "ALPHA"));
  struct Shown {
    int row, column;
    const char* text;
    int foreground, background;
  };
  const Shown cells[] = {
      {17, 5, "DISK #:", 0, 7},      {17, 12, "00001", 15, 0},      {17, 17, " ", 0, 0},
      {20, 5, "DISK NAME:", 0, 7},   {20, 15, "ALPHA", 15, 0},      {20, 20, " ", 0, 0},
      {23, 5, "DESCRIPTION:", 0, 7}, {23, 17, "FIRST DISK", 15, 0}, {17, 58, "DISK TYPE:", 0, 7},
      {17, 68, "3 1/2 HD", 15, 0},   {20, 59, "FREESPACE:", 0, 7},  {20, 69, "1457664", 15, 0},
      {23, 60, "DISK #:", 0, 7},     {23, 67, "1", 15, 0},          {23, 70, " OF ", 0, 7},
      {23, 74, "2", 15, 0},          {11, 17, "<F>ORWARD", 0, 7},   {12, 17, " SEARCH ", 0, 7},
      {11, 31, "<R>EVERSE", 0, 7},   {12, 31, " SEARCH ", 0, 7},    {11, 44, " <E>DIT", 0, 7},
      {12, 44, "  INFO", 0, 7},      {11, 56, "<S>HOW", 0, 7},      {12, 56, " FILES", 0, 7},
      {11, 66, " <D>ELETE", 0, 7},   {12, 66, "  RECORD", 0, 7},    {10, 15, "\xC9", 15, 7},
      {13, 76, "\xBC", 0, 7},        {15, 3, "\xDA", 15, 7},        {25, 78, "\xD9", 0, 7},
  };
  for (const Shown& c : cells) {
    EXPECT_TRUE(TextAt(c.row, c.column, c.text)) << c.text;
    EXPECT_TRUE(ColorsAt(c.row, c.column, 1, c.foreground, c.background)) << c.text;
  }
  for (auto [row, column] : {std::pair{11, 18}, {11, 32}, {11, 46}, {11, 57}, {11, 68}})
    EXPECT_TRUE(ColorsAt(row, column, 1, 15, 7)) << column;
  EXPECT_EQ(CurrentDiskNo, "00001");
  EXPECT_EQ(CurrentDiskType, "3 1/2 HD");
  EXPECT_EQ(CurrentFreeSpace, "1457664");
  EXPECT_EQ(CurrentSetPart, "1");
  EXPECT_EQ(CurrentSetTotal, "2");
  ShowLastScreen();  // ESC blanks rows 8 to 25
  for (int row = 8; row <= 25; ++row) EXPECT_TRUE(ColorsAt(row, 1, 80, 0, 1)) << row;
}

// Each script ends on the disk it names, with this many "NO MORE!!".
TEST_F(RecordBrowserTest, ForwardAndReverseStopAtTheEnds) {
  struct Walk {
    const char* keys;
    const char* shown;
    int noMores;
  };
  const Walk walks[] = {
      {"r", "ALPHA", 1},    {"f", "BETA", 0},      {"FF", "GAMMA", 0},   {"fff", "GAMMA", 1},
      {"ffrr", "ALPHA", 0}, {"ffrrr", "ALPHA", 1}, {"fRfF", "GAMMA", 0}, {"fRrF", "BETA", 1},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.keys);
    platform.snapshots.clear();
    platform.bells = 0;
    for (const char* k = w.keys; *k != 0; ++k) Choose(*k, 3);
    Browse();
    EXPECT_EQ(NameShown(), w.shown);
    EXPECT_EQ(platform.bells, w.noMores);
    EXPECT_EQ(Seen(NoMore, 17), w.noMores > 0);
  }
  ExpectFilesUnchanged();
}

TEST_F(RecordBrowserTest, NoMoreBoxIsDrawnAndCleared) {
  Choose('r', 3);
  Browse();
  ASSERT_TRUE(ShowFrameWith(17, 36, NoMore));
  EXPECT_TRUE(ColorsAt(17, 36, 9, 0, 7));
  EXPECT_TRUE(TextAt(16, 30, "\xC9"));
  EXPECT_TRUE(TextAt(18, 50, "\xBC"));
  long long shown = ShownFor(17, 36, NoMore);
  EXPECT_GE(shown, 0);
  EXPECT_LE(shown, 1100);
  EXPECT_TRUE(ShowFrameWith(17, 30, std::string(25, ' ')));  // cleared, the form not redrawn
}

TEST_F(RecordBrowserTest, ClicksChooseTheButtons) {
  Click(11, 16);  // Forward
  Seconds(2);
  Click(12, 26);  // Forward
  Seconds(2);
  Click(12, 40);  // Reverse
  Seconds(2);
  Click(13, 20);  // the bottom edge: nothing
  Seconds(2);
  Browse();
  EXPECT_EQ(NameShown(), "BETA");
  EXPECT_EQ(platform.bells, 0);
}

// Name, description, type and free space as typed; the set part asked again
// while it is not digits or above the total; "^" kept where typed.
TEST_F(RecordBrowserTest, EditWritesTheDiskRecordInItsPlace) {
  Choose('f');  // edit the second disk
  Choose('e');
  Type("\b\b\b\bNEW NAME\r");
  Type("!\x18");   // the description ends with the up-arrow mark
  Type("\r");      // type kept
  Type("\b12\r");  // free space "12"
  Type("3\r2\r");  // part 3 over total 2: asked again
  Type("\b\x18");  // "^" is no digit: emptied and asked again
  Type("x\r");     // not a digit either
  Type("2\r\r");   // part 2 of 2
  Seconds(2);
  Choose('f');
  Choose('r');
  Browse();
  DiskRecord expected{"00002", "NEW NAME", "ONE FILE!^", "5 1/4 DD", "12", "2", "2", " 4", " 4"};
  disks[1] = PackDiskRecord(expected);
  ExpectFilesUnchanged();              // only disk record 2 changed; no file record
  EXPECT_EQ(NameShown(), "NEW NAME");  // the copy was rebuilt too
  ASSERT_TRUE(ShowFrameWith(17, 32, "SAVING CHANGES!!"));
  EXPECT_TRUE(ColorsAt(17, 32, 16, 15, 4));
  EXPECT_TRUE(ColorsAt(16, 30, 1, 15, 4));
  EXPECT_TRUE(ShowFrameWith(23, 17, "ONE FILE!^"));
  EXPECT_EQ(CurrentSetPart, "2");  // the last disk shown: BETA again, as edited
}

TEST_F(RecordBrowserTest, EditedDiskStillListsItsFiles) {
  Choose('e');
  Type("\r\r\r\r\r\r");
  Seconds(2);
  Choose('s', 3);
  platform.Key(KeyEscape);
  Seconds(1);
  Browse();
  ExpectFilesUnchanged();  // written again unchanged
  ASSERT_TRUE(ShowFrameWith(17, 5, FileMatchText(files[0])));
  EXPECT_TRUE(TextAt(19, 5, FileMatchText(files[2])));
  EXPECT_TRUE(TextAt(20, 4, std::string(74, ' ')));
}

TEST_F(RecordBrowserTest, ShowFilesOfADiskWithOneFile) {
  Choose('f');
  Choose('s', 3);
  platform.Key(KeyEscape);
  Seconds(1);
  Browse();
  ASSERT_TRUE(ShowFrameWith(19, 30, "SEARCHING FOR FILES!!"));
  EXPECT_TRUE(ColorsAt(19, 30, 21, 15, 4));
  EXPECT_TRUE(TextAt(18, 20, "\xC9"));
  ASSERT_TRUE(ShowFrameWith(17, 5, FileMatchText(files[3])));
  EXPECT_TRUE(TextAt(16, 3, "\xDA"));
  EXPECT_TRUE(TextAt(23, 78, "\xD9"));
  EXPECT_TRUE(ColorsAt(17, 5, 72, 7, 0));  // the bar
  for (int row = 18; row <= 22; ++row) EXPECT_TRUE(TextAt(row, 4, std::string(74, ' '))) << row;
  EXPECT_TRUE(TextAt(25, 28, "TO EXIT PRESS <ESC> KEY!!"));
  EXPECT_EQ(platform.bells, 0);
  EXPECT_EQ(NameShown(), "BETA");  // the form again after ESC
}

TEST_F(RecordBrowserTest, ShowFilesOfBAfterAShowsOnlyBsLines) {
  Choose('s', 3);
  platform.Key(KeyEscape);
  Seconds(1);
  Choose('f');
  Choose('s', 3);
  platform.Key(KeyEscape);
  Seconds(1);
  Browse();
  ASSERT_TRUE(ShowFrameWith(19, 5, FileMatchText(files[2])));  // A's three
  ASSERT_TRUE(ShowFrameWith(17, 5, FileMatchText(files[3])));
  bool onlyB = false;
  for (const auto& s : platform.snapshots) {
    static_cast<ScreenCells&>(Screen) = s.screen;
    if (ScreenText(17, 5, 72) == FileMatchText(files[3])) onlyB = ScreenText(18, 4, 74) == std::string(74, ' ');
  }
  EXPECT_TRUE(onlyB);
}

TEST_F(RecordBrowserTest, DiskWithoutFilesSaysSo) {
  Choose('f');
  Choose('f');
  Choose('s', 3);
  Browse();
  ASSERT_TRUE(ShowFrameWith(19, 25, NoFiles));
  EXPECT_TRUE(ColorsAt(19, 25, 30, 15, 4));
  EXPECT_EQ(platform.bells, 1);
  EXPECT_LE(ShownFor(19, 25, NoFiles), 1100);
  EXPECT_EQ(NameShown(), "GAMMA");
}

TEST_F(RecordBrowserTest, DeleteMarksTheDiskThenItsFiles) {
  Choose('d');
  Choose('s', 3);  // nothing left to list
  Choose('d');     // again: the same disk record, no file record
  Choose('f');
  Choose('r');  // the copy shows the removal too
  Browse();
  disks[0] = PackDiskRecord(RemovedDiskRecord("00001"));
  for (int i = 0; i < 3; ++i) files[static_cast<std::size_t>(i)] = RemovedFileBytes();
  ExpectFilesUnchanged();
  EXPECT_EQ(disks[0], "00001DELETED" + std::string(110, ' '));
  ASSERT_TRUE(ShowFrameWith(17, 25, "DELETING DISK AND FILES!!"));
  EXPECT_TRUE(ColorsAt(17, 25, 25, 30, 7));
  EXPECT_TRUE(TextAt(16, 20, "\xC9"));
  EXPECT_TRUE(Seen(NoFiles, 19));
  EXPECT_EQ(platform.bells, 1);
  EXPECT_EQ(NameShown(), "DELETED");
  EXPECT_TRUE(ShowFrameWith(20, 15, "DELETED "));
  EXPECT_TRUE(TextAt(17, 12, "00001 "));
  EXPECT_TRUE(TextAt(23, 17, std::string(40, ' ')));
  EXPECT_TRUE(TextAt(17, 68, std::string(9, ' ')));
  EXPECT_TRUE(TextAt(20, 69, std::string(8, ' ')));
  EXPECT_TRUE(TextAt(23, 67, "   "));
}

// A deleted disk still in the list can be given a name again: a valid disk
// without files.
TEST_F(RecordBrowserTest, EditOfADeletedDiskWritesAValidDiskWithoutFiles) {
  Choose('d');
  Choose('e');
  Type(std::string(7, '\b') + "REBORN\rBACK\r\r\r\r\r");
  Seconds(2);
  Choose('s', 3);
  Browse();
  DiskRecord expected{"00001", "REBORN", "BACK", "", "", "", "", "", ""};
  disks[0] = PackDiskRecord(expected);
  for (int i = 0; i < 3; ++i) files[static_cast<std::size_t>(i)] = RemovedFileBytes();
  ExpectFilesUnchanged();
  EXPECT_TRUE(Seen(NoFiles, 19));
  EXPECT_TRUE(DiskRecordMatches(disks[0], 1, "REBORN"));
}

}  // namespace

}  // namespace calvo
