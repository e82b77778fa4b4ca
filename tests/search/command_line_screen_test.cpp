// The screen form of a search from the shell, headless: the banner, the
// header bar, the result lines, the pages and the ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "search/command_line_search.h"
#include "search_fixtures.h"
#include "support/fixtures.h"
#include "support/headless_session.h"

namespace calvo {

namespace {

// Reads a recorded screen, where ScreenRowText reads the live one. The row counts from 1, the cell
// array from 0.
std::string RowText(const ScreenCells& screen, int row) {
  std::string text;
  for (int c = 0; c < ScreenColumns; ++c) text += static_cast<char>(screen.cells[row - 1][c].ch);
  return text;
}

std::string Trimmed(std::string text) {
  // For a text of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // whole text is erased. Only spaces are dropped; a zero byte at the end stays.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class CommandLineScreenTest : public ScreenTest {
 protected:
  // Snapshots are taken only while recording is on, so it has to be set before a search runs, or
  // Waits would have nothing to return.
  void SetUp() override { platform.recording = true; }

  // The distinct screens shown while the program waited for a key, in order.
  std::vector<ScreenCells> Waits() const {
    std::vector<ScreenCells> frames;
    for (const HeadlessPlatform::Snapshot& shot : platform.snapshots) {
      // Only neighbours are compared, and only their characters and attributes. A wait that
      // records the same picture several times counts once, but a picture that comes back after a
      // different one counts again.
      if (!frames.empty() && std::memcmp(frames.back().cells, shot.screen.cells, sizeof shot.screen.cells) == 0)
        continue;
      frames.push_back(shot.screen);
    }
    return frames;
  }
  // Rows first..last of a screen, trailing blanks dropped.
  static std::vector<std::string> Rows(const ScreenCells& screen, int first, int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(Trimmed(RowText(screen, r)));
    return rows;
  }
  // The search ended with the cursor at (row, column), the colours as the
  // shell had them (white on black) and every scripted key used.
  void ExpectEndedAt(int row, int column) const {
    EXPECT_EQ(Screen.cursorRow, row);
    EXPECT_EQ(Screen.cursorColumn, column);
    EXPECT_EQ(Screen.foreground, 7);
    EXPECT_EQ(Screen.background, 0);
    EXPECT_TRUE(platform.ScriptDone());
  }

  TempDirectory folder;
};

// Five digits, four blanks and the 13 characters of the label put the name at column 23. Padding
// to 63 puts the type at column 64; a longer name would be cut there by the resize.
std::string DiskLine(const char* number, const char* name, const char* type) {
  std::string line = std::string(number) + "    DISK NAME  : " + name;
  line.resize(63, ' ');
  return line + type;
}

// Nine blanks stand under the number, so the description starts at column 23 like the name above
// it. DISK# starts at column 64, under the type.
std::string DescriptionLine(const char* description, const char* set) {
  std::string line = std::string("         DESCRIPTION: ") + description;
  line.resize(62, ' ');
  return line + " DISK# " + set;
}

TEST_F(CommandLineScreenTest, DisksShowTwoLinesEachThenTheEndAndTheBanner) {
  // The first disk has the word in its name and the second only in its description, so both fields
  // must be searched. The third has it in neither and must not appear.
  WriteWholeFile("CAT.DSK", DiskBytes(1, "GAMES DISK", "ACTION", "3 1/2 HD") +
                                DiskBytes(2, "WORK", "DISK OF NOTES", "5 1/4 DD", "2", "3") +
                                DiskBytes(3, "PHOTOS", "HOLIDAY", "3 1/2 DD"));
  platform.Keys("x");
  EXPECT_EQ(CommandLineSearch("CAT D DISK"), SearchListedSomething);

  std::vector<ScreenCells> waits = Waits();
  ASSERT_EQ(waits.size(), 1u) << "one wait, at the end bar";
  const ScreenCells& end = waits[0];
  EXPECT_NE(RowText(end, 2).find("Calvorenthe  Directory"), std::string::npos);
  // The text has 24 characters, so it starts at column (80 - 24) / 2 = 28, after 27 blanks. The
  // end bar's 14 characters start at column 33 in the same way.
  EXPECT_EQ(Trimmed(RowText(end, 8)), std::string(27, ' ') + "Searching For << DISK >>");
  EXPECT_EQ(Rows(end, 9, 12), (std::vector<std::string>{
                                  DiskLine("00001", "GAMES DISK", "3 1/2 HD"),
                                  DescriptionLine("ACTION", "1 OF 1"),
                                  DiskLine("00002", "WORK", "5 1/4 DD"),
                                  DescriptionLine("DISK OF NOTES", "2 OF 3"),
                              }));
  EXPECT_EQ(Trimmed(RowText(end, 13)), "");
  EXPECT_EQ(Trimmed(RowText(end, 25)), std::string(32, ' ') + "End of search!");
  EXPECT_EQ(end.cells[7][0].attr, MakeAttr(PcColor::White, PcColor::Red));  // header bar, whole row
  EXPECT_EQ(end.cells[7][79].attr, MakeAttr(PcColor::White, PcColor::Red));
  // The number and the name are written in 7 on 1, while the gap between them keeps the 14 on 1 of
  // the cleared screen. The fields are placed one by one; a line written in one piece would colour
  // the gap as well.
  EXPECT_EQ(end.cells[8][0].attr, MakeAttr(PcColor::Grey, PcColor::Blue));    // DiskNo
  EXPECT_EQ(end.cells[8][9].attr, MakeAttr(PcColor::Grey, PcColor::Blue));    // DISK NAME
  EXPECT_EQ(end.cells[8][6].attr, MakeAttr(PcColor::Yellow, PcColor::Blue));  // between them, as cleared
  EXPECT_EQ(end.cells[24][40].attr, MakeAttr(PcColor::White, PcColor::Red));  // end bar

  // After the key: the banner alone on a blue screen, the cursor on row 24.
  EXPECT_NE(ScreenRowText(2).find("Calvorenthe  Directory"), std::string::npos);
  for (int row = 8; row <= 25; ++row) {
    EXPECT_EQ(Trimmed(ScreenRowText(row)), "") << row;
    EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1)) << row;
  }
  // The region must span the whole screen again at the end, or later scrolls and clears would stay
  // inside a part of it.
  EXPECT_EQ(Screen.regionTop, 1);
  EXPECT_EQ(Screen.regionBottom, 25);
  ExpectEndedAt(24, 1);
}

// Rows 9 to 24 are 16 rows and a disk takes two, so eight fit. The ninth forces the prompt. The
// blank answers that prompt and the x answers the end bar.
TEST_F(CommandLineScreenTest, NineDisksMakeAPageOfEightAndOneMore) {
  std::string disks;
  for (int n = 1; n <= 9; ++n) disks += DiskBytes(n, "DISK " + std::to_string(n));
  WriteWholeFile("CAT.DSK", disks);
  platform.Keys(" x");
  EXPECT_EQ(CommandLineSearch("CAT D DISK"), SearchListedSomething);

  std::vector<ScreenCells> waits = Waits();
  ASSERT_EQ(waits.size(), 2u) << "the paging prompt, then the end bar";
  const ScreenCells& first = waits[0];
  EXPECT_EQ(Trimmed(RowText(first, 9)).substr(0, 23), "00001    DISK NAME  : D");
  // The eighth disk begins at row 9 + 7 * 2 = 23, with its description on row 24 just above the
  // prompt.
  EXPECT_EQ(Trimmed(RowText(first, 23)).substr(0, 23), "00008    DISK NAME  : D");
  EXPECT_NE(RowText(first, 24).find("DISK# 1 OF 1"), std::string::npos);
  EXPECT_EQ(RowText(first, 25).substr(17, 44), "Press any key to continue or ,<ESC> to quit!");

  const ScreenCells& second = waits[1];
  EXPECT_EQ(Trimmed(RowText(second, 9)).substr(0, 23), "00009    DISK NAME  : D");
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(Trimmed(RowText(second, row)), "") << row;
  // After a page turn the emptied rows are 7 on 1, unlike the first page, which stands on the 14
  // on 1 of the opening clear.
  EXPECT_EQ(second.cells[10][0].attr, MakeAttr(PcColor::Grey, PcColor::Blue)) << "the region is cleared in 7 on 1";
  EXPECT_EQ(Trimmed(RowText(second, 8)), std::string(27, ' ') + "Searching For << DISK >>");
  EXPECT_EQ(Trimmed(RowText(second, 25)), std::string(32, ' ') + "End of search!");
}

// Sixteen matches fill the page exactly. The prompt comes as soon as it is full, without looking
// whether another match follows, so the second wait shows an empty region. The record that doesn't
// match is there to be passed over after the prompt.
TEST_F(CommandLineScreenTest, SixteenFileLinesPageThenEndOnAnEmptyRegion) {
  std::string files;
  for (int n = 1; n <= 16; ++n) files += FileBytes(EntryFor("FILE" + std::to_string(n) + ".TXT"), 1);
  files += FileBytes(EntryFor("OTHER.DOC"), 2);
  WriteWholeFile("CAT.FIL", files);
  platform.Keys("xx");
  EXPECT_EQ(CommandLineSearch("CAT F TXT"), SearchListedSomething);

  std::vector<ScreenCells> waits = Waits();
  ASSERT_EQ(waits.size(), 2u) << "the paging prompt, then the end bar";
  const ScreenCells& full = waits[0];
  for (int row = 9; row <= 24; ++row) {
    std::string expected = "   " + EntryFor("FILE" + std::to_string(row - 8) + ".TXT") + "   1";
    EXPECT_EQ(Trimmed(RowText(full, row)), expected) << row;
  }
  EXPECT_EQ(full.cells[8][3].attr, MakeAttr(PcColor::Grey, PcColor::Blue));
  EXPECT_NE(RowText(full, 25).find("Press any key to continue"), std::string::npos);
  const ScreenCells& after = waits[1];
  for (int row = 9; row <= 24; ++row) EXPECT_EQ(Trimmed(RowText(after, row)), "") << row;
  EXPECT_EQ(Trimmed(RowText(after, 25)), std::string(32, ' ') + "End of search!");
}

TEST_F(CommandLineScreenTest, EscapeOrCtrlCAtThePromptEndsAtOnce) {
  std::string files;
  // Forty lines would take three pages of 16, 16 and 8, so an end after the first page can only
  // come from the key.
  for (int n = 1; n <= 40; ++n) files += FileBytes(EntryFor("F" + std::to_string(n) + ".TXT"), 1);
  WriteWholeFile("CAT.FIL", files);
  for (unsigned char key : {static_cast<unsigned char>(27), static_cast<unsigned char>(3)}) {
    SCOPED_TRACE(static_cast<int>(key));
    // The same session serves both rounds, and Waits goes through all snapshots kept, so those of
    // the first key have to go.
    platform.snapshots.clear();
    platform.Key(key);
    EXPECT_EQ(CommandLineSearch("CAT F TXT"), SearchListedSomething);
    EXPECT_EQ(Waits().size(), 1u) << "no second page, no end bar";
    EXPECT_TRUE(TextAt(25, 18, "Press any key to continue or ,<ESC> to quit!"));
    EXPECT_TRUE(TextAt(24, 4, "F16.TXT"));
    ExpectEndedAt(25, 1);
  }
}

TEST_F(CommandLineScreenTest, WhatADiskSearchLeavesOut) {
  // A disk record counts only when its number equals its place in the file. Place 2 is zeros,
  // place 3 says 7, place 4 is a removed disk and place 7 is cut off at 100 bytes, which leaves 1,
  // 5 and 6 to be listed.
  std::string gap(DiskRecordLength, '\0');
  std::string wrongNumber = DiskBytes(7, "DISK IN THE WRONG PLACE");
  WriteWholeFile("CAT.DSK", DiskBytes(1, "DISK ONE") + gap + wrongNumber + PackDiskRecord(RemovedDiskRecord("00004")) +
                                DiskBytes(5, "STAR DISK", "*") + DiskBytes(6, "PLAIN DISK") +
                                DiskBytes(7, "HALF A DISK").substr(0, 100));
  for (const char* tail : {"CAT D DISK", "CAT D DISK *", "CAT D DISK X"}) {
    SCOPED_TRACE(tail);
    platform.snapshots.clear();
    platform.Keys("x");
    EXPECT_EQ(CommandLineSearch(tail), SearchListedSomething);
    std::vector<ScreenCells> waits = Waits();
    ASSERT_FALSE(waits.empty());
    const ScreenCells& end = waits.front();
    std::vector<std::string> numbers;
    // A disk takes two rows, so each second row starts with a number, or with five blanks past the
    // end of the results.
    for (int row = 9; row <= 24; row += 2) numbers.push_back(RowText(end, row).substr(0, 5));
    bool stars = std::string(tail) == "CAT D DISK *";
    // Disk 5 has a lone star as its description. The option * leaves it out; X is accepted as an
    // option but filters nothing. The blank entry at the end shows that no further disk follows.
    std::vector<std::string> expected = {"00001", stars ? "00006" : "00005", stars ? "     " : "00006", "     "};
    numbers.resize(expected.size());
    EXPECT_EQ(numbers, expected);
  }
  platform.snapshots.clear();
  platform.Keys("x");
  EXPECT_EQ(CommandLineSearch("CAT D DELETED"), SearchListedNothing) << "a removed disk";
}

TEST_F(CommandLineScreenTest, AFileRecordCutShortCountsWhenMoreThanHalfIsThere) {
  // The whole record always matches, so the search reports something listed in both rounds, and
  // only row 10 tells whether the cut one was taken.
  std::string whole = FileBytes(EntryFor("ONE.TXT"), 1);
  std::string cut = FileBytes(EntryFor("TWO.TXT"), 2);
  struct Case {
    std::size_t kept;
    bool listed;
  } cases[] = {{40, true}, {30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    WriteWholeFile("CAT.FIL", whole + cut.substr(0, c.kept));
    platform.snapshots.clear();
    platform.Keys("x");
    EXPECT_EQ(CommandLineSearch("CAT F TXT"), SearchListedSomething);
    std::vector<ScreenCells> waits = Waits();
    ASSERT_FALSE(waits.empty());
    const ScreenCells& end = waits.front();
    // A record cut at 40 bytes shows just the bytes that were there, behind the three blanks of a
    // file line. At 30 bytes the row stays empty.
    EXPECT_EQ(Trimmed(RowText(end, 10)), c.listed ? "   " + Trimmed(cut.substr(0, c.kept)) : std::string());
  }
}

TEST_F(CommandLineScreenTest, AMalformedTailShowsTheErrorBarOnBlackAndMakesNoFile) {
  for (const char* tail : {"CAT", "CAT D", "CAT X DISK", "../CAT D DISK", "CAT/ F X  "}) {
    SCOPED_TRACE(tail);
    ResetScreen();
    EXPECT_EQ(CommandLineSearch(tail), SearchFailed);
    // Centred like every bar, trailing blanks of the tail counted.
    std::string bar = "Error in COMMAND$ > " + std::string(tail);
    // nearbyint rounds halves to the even number in the default rounding mode, the rule
    // CenterColumn follows. The fixed part has 20 characters: "CAT D" makes 25, so 27.5 becomes
    // column 28. The two blanks ending the last tail make 30 instead of 28 and move the bar from
    // column 26 to 25.
    int column = static_cast<int>(std::nearbyint((80 - static_cast<int>(bar.size())) / 2.0));
    EXPECT_TRUE(TextAt(25, column, bar));
    EXPECT_TRUE(ColorsAt(25, 1, 80, 15, 4));
    for (int row = 1; row <= 24; ++row) EXPECT_TRUE(ColorsAt(row, 1, 80, 7, 0)) << row;
    EXPECT_EQ(Screen.foreground, 7);
    EXPECT_EQ(Screen.background, 0);
  }
  EXPECT_TRUE(platform.snapshots.empty()) << "no key is waited for";
  EXPECT_FALSE(FileExists("../CAT.DSK"));
  EXPECT_FALSE(FileExists("CAT.DSK"));
  EXPECT_FALSE(FileExists("CAT.FIL"));
}

TEST_F(CommandLineScreenTest, AFileThatCannotBeOpenedEndsOnTheErrorBar) {
  ASSERT_EQ(::mkdir("CAT.FIL", 0755), 0);  // a folder where a file should be
  ASSERT_EQ(::mkdir("CAT.DSK", 0755), 0);
  EXPECT_EQ(CommandLineSearch("CAT F X"), SearchFailed);
  EXPECT_TRUE(TextAt(25, 26, "Error in COMMAND$ > CAT F X"));
  EXPECT_EQ(Trimmed(ScreenRowText(2)), "") << "the file search opens before the banner";

  // The disk search opens its file later than the file search does: the banner and the header bar
  // are already up when it fails, and the error bar joins them on row 25.
  EXPECT_EQ(CommandLineSearch("CAT D X"), SearchFailed);
  EXPECT_TRUE(TextAt(25, 26, "Error in COMMAND$ > CAT D X"));
  EXPECT_NE(ScreenRowText(2).find("Calvorenthe  Directory"), std::string::npos);
  EXPECT_TRUE(TextAt(8, 30, "Searching For << X >>"));
}

TEST_F(CommandLineScreenTest, AMissingCatalogueIsCreatedEmptyAndEndsAtOnce) {
  platform.Keys("x");
  // The extension typed is dropped and the kind decides the file: NEW.DSK with F searches NEW.FIL.
  // The key is for the end bar, which is shown even when nothing was found.
  EXPECT_EQ(CommandLineSearch("NEW.DSK F README"), SearchListedNothing);
  EXPECT_TRUE(FileExists("NEW.FIL"));
  EXPECT_EQ(ReadWholeFile("NEW.FIL"), "");
  EXPECT_FALSE(FileExists("NEW.DSK")) << "only the file searched is made";
  ASSERT_EQ(Waits().size(), 1u);
  EXPECT_EQ(Trimmed(RowText(Waits()[0], 25)), std::string(32, ' ') + "End of search!");
}

// The header would need 17 + 70 + 3 = 90 characters. It starts at column 1 and is cut at 80; the
// rest must not wrap onto row 9. On row 25 a wrap would scroll the screen, which the blank row 24
// rules out.
TEST_F(CommandLineScreenTest, BarsLongerThan78KeepToTheirRow) {
  std::string word(70, 'W');
  WriteWholeFile("CAT.FIL", "");
  platform.Keys("x");
  EXPECT_EQ(CommandLineSearch("CAT F " + word), SearchListedNothing);
  std::vector<ScreenCells> waits = Waits();
  ASSERT_FALSE(waits.empty());
  const ScreenCells& end = waits.front();
  EXPECT_EQ(RowText(end, 8), ("Searching For << " + word).substr(0, 80));
  EXPECT_EQ(Trimmed(RowText(end, 9)), "") << "nothing wraps onto the results";

  std::string tail = "CAT X " + word;
  EXPECT_EQ(CommandLineSearch(tail), SearchFailed);
  EXPECT_EQ(ScreenRowText(25), ("Error in COMMAND$ > " + tail).substr(0, 80));
  EXPECT_EQ(Trimmed(ScreenRowText(24)), "");
}

TEST_F(CommandLineScreenTest, AnyBytesInTheFilesAreShownAsTheyAre) {
  // Every byte value, control codes and zeros included, in records whose
  // numbers read right, and a DiskNo of digits no number can hold.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  std::string disk = DiskBytes(1, "");
  // The five digits at the front are kept so that the record still counts as disk 1; what follows
  // them starts with byte 0.
  disk.replace(5, 117, (bytes + bytes).substr(0, 117));
  std::string huge = DiskBytes(2, "X");
  huge.replace(0, 5, "99999");
  WriteWholeFile("CAT.DSK", disk + huge + std::string(DiskRecordLength, '\xFF'));
  platform.Keys("x");
  // The word is bytes 1 and 2, which stand side by side in the first record. Neither of the others
  // has them, so only disk 1 can be listed.
  EXPECT_EQ(CommandLineSearch(std::string("CAT D ") + "\x01\x02"), SearchListedSomething);
  std::vector<ScreenCells> waits = Waits();
  ASSERT_FALSE(waits.empty());
  const ScreenCells& end = waits.front();
  EXPECT_EQ(RowText(end, 9).substr(0, 5), "00001");
  // Index 22 is column 23, where the name starts. The zero is kept as a character of its own and
  // neither ends the text nor turns into a blank.
  EXPECT_EQ(static_cast<unsigned char>(end.cells[8][22].ch), 0) << "the name's first byte, as stored";
}

}  // namespace

}  // namespace calvo
