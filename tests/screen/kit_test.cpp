// The drawing kit: boxes, shadows, centring, the clock and the waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_session.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"
#include "support/case_name.h"

namespace calvo {

namespace {

// Takes ints because a value such as 0xDA does not fit a signed char, so a braced list of char
// would refuse it. The cast keeps the byte, and the result can be compared with the screen's cells
// one for one.
std::string Chars(std::initializer_list<int> codes) {
  std::string text;
  for (int c : codes) text += static_cast<char>(c);
  return text;
}

using KitTest = ScreenTest;

// Columns 10 to 14 give five cells a row: a corner, three of edge or face, and a corner. The two
// corners where light meets dark are checked on their own, since each has to go to one side: top
// right is dark, bottom left is light.
TEST_F(KitTest, RaisedBoxHasLightTopLeftAndDarkBottomRight) {
  DrawBox({10, 5, 14, 8}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  EXPECT_TRUE(TextAt(5, 10, Chars({0xDA, 0xC4, 0xC4, 0xC4, 0xBF})));
  EXPECT_TRUE(TextAt(6, 10, Chars({0xB3, ' ', ' ', ' ', 0xB3})));
  EXPECT_TRUE(TextAt(8, 10, Chars({0xC0, 0xC4, 0xC4, 0xC4, 0xD9})));
  EXPECT_TRUE(ColorsAt(5, 10, 4, 15, 7));  // top edge light
  EXPECT_TRUE(ColorsAt(5, 14, 1, 0, 7));   // top-right corner dark
  // The run of 4 takes in the left edge and the three blanks of the face, so the blanks carry 15
  // on 7 as well, though no character shows it.
  EXPECT_TRUE(ColorsAt(6, 10, 4, 15, 7));  // left edge light, face grey
  EXPECT_TRUE(ColorsAt(6, 14, 1, 0, 7));
  EXPECT_TRUE(ColorsAt(8, 10, 1, 15, 7));  // bottom-left corner light
  EXPECT_TRUE(ColorsAt(8, 11, 4, 0, 7));   // bottom edge dark
  // Colours left set to the dark edge on grey.
  EXPECT_EQ(Screen.foreground, 0);
  EXPECT_EQ(Screen.background, 7);
}

// Same geometry with the edge colours exchanged. The foreground left behind depends on the mode
// too, 0 after a raised box and 15 after a sunken one, so code that writes after DrawBox without
// setting colours gets a different result for each.
TEST_F(KitTest, SunkenDoubleBoxSwapsEdgesAndLeavesWhiteOnGrey) {
  DrawBox({10, 5, 14, 7}, BoxMode::Sunken, BoxShadow::Off, BoxStyle::Double);
  EXPECT_TRUE(TextAt(5, 10, Chars({0xC9, 0xCD, 0xCD, 0xCD, 0xBB})));
  EXPECT_TRUE(TextAt(7, 10, Chars({0xC8, 0xCD, 0xCD, 0xCD, 0xBC})));
  EXPECT_TRUE(ColorsAt(5, 10, 4, 0, 7));
  EXPECT_TRUE(ColorsAt(5, 14, 1, 15, 7));
  EXPECT_EQ(Screen.foreground, 15);
}

TEST_F(KitTest, RaisedRedrawRestoresSunkenBoxCompletely) {
  DrawBox({22, 10, 58, 12}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  // A copy by value, taken before the sunken box overwrites the same cells; the comparison at the
  // end depends on it.
  ScreenState raised = Screen;
  DrawBox({22, 10, 58, 12}, BoxMode::Sunken, BoxShadow::Off, BoxStyle::Double);
  // Text on the face makes the last DrawBox prove that it repaints the inside as well as the
  // edges.
  WriteAt(11, 30, "TEXT", PcColor::Black, PcColor::Grey);
  DrawBox({22, 10, 58, 12}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Double);
  // Rows and columns count from 1 and the cell array from 0, so row 10, column 22 is cells[9][21].
  for (int r = 10; r <= 12; ++r)
    for (int c = 22; c <= 58; ++c) {
      EXPECT_EQ(Screen.cells[r - 1][c - 1].ch, raised.cells[r - 1][c - 1].ch);
      EXPECT_EQ(Screen.cells[r - 1][c - 1].attr, raised.cells[r - 1][c - 1].attr);
    }
}

// One box and what should come of it. The text in what also becomes the test's name, and shadowed
// is looked at only when drawn is true.
struct RangeCase {
  const char* what;
  int left, top, right, bottom;
  BoxShadow shadow;
  bool drawn;
  bool shadowed;
};

class BoxRangeTest : public ScreenTest, public ::testing::WithParamInterface<RangeCase> {};

// Runs DrawBox and then ShadowBox over the same case, so the two must accept and refuse the same
// frames. A change to the limits of one fails here until the other follows.
TEST_P(BoxRangeTest, BothBoxRoutinesFollowTheRangeRules) {
  const RangeCase& c = GetParam();
  for (int routine = 0; routine < 2; ++routine) {
    ResetScreen();
    // The blue ground is what makes a shadow visible to the test: a shaded cell has background 0,
    // an untouched one has 1. The reset before it removes what the routine of the previous round
    // drew.
    BlankRows(1, 25, PcColor::Yellow, PcColor::Blue);
    if (routine == 0)
      DrawBox({c.left, c.top, c.right, c.bottom}, BoxMode::Raised, c.shadow, BoxStyle::Single);
    else
      ShadowBox({c.left, c.top, c.right, c.bottom}, PcColor::Yellow, PcColor::Red, c.shadow);
    // The comparisons with 1 come first so that CellChar is not asked for row or column 0. A box
    // counts as drawn when its top-left corner holds something other than a blank.
    bool drawn = c.left >= 1 && c.top >= 1 && CellChar(c.top, c.left) != ' ';
    EXPECT_EQ(drawn, c.drawn) << c.what << (routine ? " (ShadowBox)" : " (DrawBox)");
    if (!c.drawn) continue;
    // The shadow below a box starts one column in from its left edge, hence left + 1. With bottom
    // at 25 there is no row underneath to look at, and the result is false without reading a cell.
    bool shadowed = c.bottom < 25 && BackgroundAt(c.bottom + 1, c.left + 1) == 0;
    EXPECT_EQ(shadowed, c.shadowed) << c.what << (routine ? " (ShadowBox)" : " (DrawBox)");
  }
}

// The limits in numbers: a box needs three columns and three rows (10 to 12, 5 to 7) and must lie
// within columns 1 to 80 and rows 1 to 25. A shadow reaches two columns right and one row down, so
// it needs right at 78 or less and bottom at 24 or less; past that the box is drawn without it.
// Googletest wants unique names, so the texts must stay distinct after CaseNameOf.
INSTANTIATE_TEST_SUITE_P(
    Kit, BoxRangeTest,
    ::testing::Values(RangeCase{"smallest box", 10, 5, 12, 7, BoxShadow::Off, true, false},
                      RangeCase{"two columns wide", 10, 5, 11, 7, BoxShadow::Off, false, false},
                      RangeCase{"two rows high", 10, 5, 14, 6, BoxShadow::Off, false, false},
                      RangeCase{"left 0", 0, 5, 14, 8, BoxShadow::Off, false, false},
                      RangeCase{"top 0", 10, 0, 14, 8, BoxShadow::Off, false, false},
                      RangeCase{"right 81", 70, 5, 81, 8, BoxShadow::Off, false, false},
                      RangeCase{"bottom 26", 10, 20, 14, 26, BoxShadow::Off, false, false},
                      RangeCase{"shadow kept at 78/24", 60, 20, 78, 24, BoxShadow::On, true, true},
                      RangeCase{"shadow dropped at right 79", 60, 20, 79, 23, BoxShadow::On, true, false},
                      RangeCase{"shadow dropped at right 80", 60, 20, 80, 23, BoxShadow::On, true, false},
                      RangeCase{"shadow dropped at bottom 25", 20, 9, 60, 25, BoxShadow::On, true, false},
                      RangeCase{"shadow 2 means off", 10, 5, 14, 8, static_cast<BoxShadow>(2), true, false}),
    [](const auto& param) { return CaseNameOf(param.param.what); });

TEST_F(KitTest, ShadowAt78And24FillsColumns79And80AndRow25) {
  BlankRows(1, 25, PcColor::Yellow, PcColor::Blue);
  ShadowBox({60, 20, 78, 24}, PcColor::Yellow, PcColor::Red, BoxShadow::On);
  // Shading turns foreground 14 into 6 on background 0. The side shadow begins one row below the
  // top of the box, at row 21, and is two columns wide.
  for (int r = 21; r <= 24; ++r) EXPECT_TRUE(ColorsAt(r, 79, 2, 6, 0)) << r;
  // From column 61, twenty cells reach column 80, so the bottom shadow also fills the corner under
  // the side shadow.
  EXPECT_TRUE(ColorsAt(25, 61, 20, 6, 0));
  EXPECT_TRUE(ColorsAt(25, 60, 1, 14, 1));  // left of the shadow stays
  EXPECT_TRUE(ColorsAt(20, 79, 2, 14, 1));  // top row has no shadow
}

// An attribute holds the foreground in its low four bits, the background in the next three and
// blink in the top bit. Shading clears the background and the bright bit of the foreground: 0x1E
// becomes 0x06, and blinking 15 on 2, which is 0xAF, becomes 0x87.
TEST_F(KitTest, ShadowKeepsCharactersAndBlinkAndDimsTheirColour) {
  WriteAt(10, 30, "AB", PcColor::Yellow, PcColor::Blue);
  WriteAt(10, 32, "C", Blinking(PcColor::White), PcColor::Green);  // blinking bright white on green
  ShadeCell(10, 30);
  ShadeCell(10, 32);
  EXPECT_EQ(CellChar(10, 30), 'A');
  EXPECT_EQ(CellAttr(10, 30), 0x06);  // brown on black
  EXPECT_EQ(CellAttr(10, 32), 0x87);  // blink, grey on black
  EXPECT_EQ(CellAttr(10, 31), 0x1E);  // untouched
}

TEST_F(KitTest, ShadowBoxDrawsDoubleLineInCallerColoursAndLeavesThem) {
  ShadowBox({20, 20, 60, 22}, PcColor::Yellow, PcColor::Red, BoxShadow::On);
  EXPECT_TRUE(TextAt(20, 20, Chars({0xC9, 0xCD})));
  EXPECT_TRUE(TextAt(21, 20, Chars({0xBA, ' '})));
  EXPECT_TRUE(TextAt(21, 60, Chars({0xBA})));
  EXPECT_TRUE(TextAt(22, 59, Chars({0xCD, 0xBC})));
  // Columns 20 to 60 make 41 cells. Without the two edges 39 are left, and those blanks take the
  // caller's colours too.
  EXPECT_TRUE(ColorsAt(20, 20, 41, 14, 4));
  EXPECT_TRUE(ColorsAt(21, 21, 39, 14, 4));
  EXPECT_EQ(Screen.foreground, 14);
  EXPECT_EQ(Screen.background, 4);
}

// The column is (80 - length) / 2 with halves rounded to the even number, and at least 1. Length
// 11 gives 34.5 and so 34, length 13 gives 33.5 and also 34. Length 80 gives 0, which is raised to
// 1. Rounding halves up would shift texts of some odd lengths by a column.
TEST(CenterColumnTest, FollowsTheColumnTableHalfToEven) {
  const int lengths[] = {0, 7, 8, 11, 12, 13, 16, 17, 18, 20, 22, 27, 29, 44, 78, 80};
  const int columns[] = {40, 36, 36, 34, 34, 34, 32, 32, 31, 30, 29, 26, 26, 18, 1, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(CenterColumn(lengths[i]), columns[i]) << lengths[i];
}

// An empty text still moves the cursor, to (80 - 0) / 2 = 40. A text of 80 starts at column 1 and
// ends in the row's last cell; row 7 must stay blank, since a full row doesn't wrap by itself.
TEST_F(KitTest, CenterTextEmptyMovesCursorOnlyAndEightyFillsRow) {
  SetColors(PcColor::Yellow, PcColor::Blue);
  CenterText(5, "");
  EXPECT_EQ(Screen.cursorColumn, 40);
  EXPECT_EQ(ScreenRowText(5), std::string(80, ' '));
  std::string full(80, 'X');
  CenterText(6, full);
  EXPECT_EQ(ScreenRowText(6), full);
  EXPECT_EQ(ScreenRowText(7), std::string(80, ' '));
}

// Hour 0 shows as 12am, 12 stays 12pm, and later hours lose 12, so 13 becomes 01. The hour keeps
// two digits, which makes each face ten characters long.
TEST(ClockFaceTest, FollowsTheAmPmTable) {
  const char* cases[][2] = {{"00:05:00", "12:05:00am"}, {"09:15:00", "09:15:00am"}, {"12:30:15", "12:30:15pm"},
                            {"13:00:00", "01:00:00pm"}, {"23:59:59", "11:59:59pm"}, {"00:00:00", "12:00:00am"},
                            {"11:59:59", "11:59:59am"}, {"12:00:00", "12:00:00pm"}};
  for (auto& c : cases) EXPECT_EQ(ClockFace(c[0]), c[1]) << c[0];
}

// One second before midnight the date's place at column 7 stays blank, so ShowClock can't be
// counted on to put a date there at other times. Advancing 1000 ms lands exactly on 00:00:00 of
// the next day, and the date appears month first.
TEST_F(KitTest, ShowClockWritesRow3Column65AndTheDateOnlyAtMidnight) {
  platform.SetClock(2026, 12, 20, 23, 59, 59);
  ShowClock();
  EXPECT_TRUE(TextAt(3, 65, "11:59:59pm"));
  EXPECT_TRUE(ColorsAt(3, 65, 10, 0, 7));
  EXPECT_TRUE(TextAt(3, 7, "          "));
  platform.Advance(1000);
  ShowClock();
  EXPECT_TRUE(TextAt(3, 65, "12:00:00am"));
  EXPECT_TRUE(TextAt(3, 7, "12-21-2026"));
}

// Pause counts changes of the seconds, not elapsed seconds. Starting 0.7 s into one, the first
// change comes after 300 ms, so Pause(1) may last 300 ms and Pause(2) 1300 ms. The wait therefore
// lies between n - 1 and n seconds.
TEST_F(KitTest, PauseEndsAtTheNthChangeOfTheSeconds) {
  for (int n : {1, 2, 5}) {
    platform.SetClock(2026, 1, 1, 10, 0, 0);
    platform.Advance(700);  // 0.7 s into the second
    long long start = platform.ElapsedMilliseconds();
    Pause(n);
    long long waited = platform.ElapsedMilliseconds() - start;
    EXPECT_GT(waited, (n - 1) * 1000 - 1) << n;
    EXPECT_LE(waited, n * 1000) << n;
  }
}

// Five changes of the seconds take at least 4000 ms, so a wait under 1000 can only have been ended
// by the key at 300 ms.
TEST_F(KitTest, KeyEndsPauseEarlyAndIsConsumed) {
  platform.Wait(300);
  platform.Keys("x");
  long long start = platform.ElapsedMilliseconds();
  Pause(5);
  EXPECT_LT(platform.ElapsedMilliseconds() - start, 1000);
  EXPECT_TRUE(platform.ScriptDone());
}

TEST_F(KitTest, WaitKeyRunsTheClockUntilAKey) {
  platform.SetClock(2026, 1, 1, 10, 0, 0);
  platform.Wait(3000);
  platform.Keys("z");
  WaitKey();
  // The two checks together accept 01 to 09 as the last second shown, without fixing which frame
  // was the last before the key at 3000 ms.
  EXPECT_FALSE(TextAt(3, 65, "10:00:00am"));
  EXPECT_TRUE(TextAt(3, 65, "10:00:0"));
  EXPECT_TRUE(platform.ScriptDone());
}

TEST_F(KitTest, WaitKeyWithNothingScriptedFailsInsteadOfHanging) { EXPECT_THROW(WaitKey(), ScriptExhausted); }

TEST_F(KitTest, ClearBottomLineBlanksRow25InYellowOnBlue) {
  WriteAt(25, 1, "HINT", PcColor::Black, PcColor::Grey);
  ClearBottomLine();
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_TRUE(ColorsAt(25, 1, 80, 14, 1));
}

TEST_F(KitTest, WritingFollowsTheScreenOperations) {
  SetColors(PcColor::Yellow, PcColor::Blue);
  // Columns 75 to 80 hold exactly six letters. The scroll is put off until something more is
  // written, as the AB case in the next test shows.
  Locate(25, 75);
  WriteText("ABCDEF");  // fills the last cell without scrolling
  EXPECT_TRUE(TextAt(25, 75, "ABCDEF"));
  Locate(24, 79);
  WriteText("XYZ");  // wraps to the next row
  EXPECT_TRUE(TextAt(24, 79, "XY"));
  EXPECT_TRUE(TextAt(25, 1, "Z"));
  Locate(25, 1);
  WriteLine("BOTTOM");  // the line end on the last row scrolls
  EXPECT_TRUE(TextAt(24, 1, "BOTTOM"));
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
}

// Rows 1 to 7 stand for a banner that must survive scrolling and clearing below it. BANNER sits
// just above the region and FIRST on its top row, so a scroll one row too wide would move the
// first, and a right one pushes out the second.
TEST_F(KitTest, LineEndsAndClearsStayInsideTheScrollingRegion) {
  BlankRows(1, 25, PcColor::Yellow, PcColor::Blue);
  WriteAt(7, 1, "BANNER", PcColor::Black, PcColor::Grey);
  WriteAt(8, 1, "FIRST", PcColor::Yellow, PcColor::Blue);
  SetScrollRegion(8, 25);
  SetColors(PcColor::White, PcColor::Red);
  Locate(25, 1);
  WriteLine("LAST");  // scrolls rows 8 to 25 only
  EXPECT_TRUE(TextAt(7, 1, "BANNER"));
  EXPECT_TRUE(TextAt(24, 1, "LAST"));
  EXPECT_FALSE(TextAt(8, 1, "FIRST"));
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_TRUE(ColorsAt(25, 1, 80, 15, 4));  // the new row in the current colours
  EXPECT_EQ(Screen.cursorRow, 25);
  EXPECT_EQ(Screen.cursorColumn, 1);

  // A goes into the last cell and B forces the scroll, which lifts A to row 24 and LAST to row 23
  // before B lands at the start of row 25.
  Locate(25, 80);
  WriteText("AB");  // writing on past the region's last cell scrolls
  EXPECT_TRUE(TextAt(24, 80, "A"));
  EXPECT_TRUE(TextAt(25, 1, "B"));
  EXPECT_TRUE(TextAt(23, 1, "LAST"));

  SetColors(PcColor::Yellow, PcColor::Blue);
  // With a region set, ClearScreen blanks only its rows and puts the cursor on the region's first
  // row, 8, not on row 1.
  ClearScreen();
  EXPECT_TRUE(TextAt(7, 1, "BANNER"));
  for (int row = 8; row <= 25; ++row) EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1)) << row;
  EXPECT_EQ(ScreenRowText(24), std::string(80, ' '));
  EXPECT_EQ(Screen.cursorRow, 8);
  EXPECT_EQ(Screen.cursorColumn, 1);
}

// The last cell written is row 25, column 80. A scroll of the whole screen at that point would
// lift KEEP to row 6.
TEST_F(KitTest, BlankingRowsToTheLastCellDoesNotScroll) {
  WriteAt(7, 1, "KEEP", PcColor::Black, PcColor::Grey);
  BlankRows(8, 25, PcColor::Yellow, PcColor::Blue);
  EXPECT_TRUE(TextAt(7, 1, "KEEP"));
  EXPECT_TRUE(ColorsAt(25, 1, 80, 14, 1));
}

// WaitKey draws the clock on row 3 and ends the line, which leaves the cursor at row 4, column 1
// in 0 on 7. A caller that goes on writing has to set its own place and colours first.
TEST_F(KitTest, WaitKeyLeavesTheClockColoursAndTheLineEnded) {
  platform.Keys("k");  // a key already waiting: the clock is still drawn once
  WaitKey();
  EXPECT_TRUE(TextAt(3, 65, "10:30:00am"));
  EXPECT_EQ(Screen.foreground, 0);
  EXPECT_EQ(Screen.background, 7);
  EXPECT_EQ(Screen.cursorRow, 4);
  EXPECT_EQ(Screen.cursorColumn, 1);
}

// An idle wait sleeps until input comes or the clock's second changes: a
// handful of passes over seconds of waiting, yet a key is taken the moment
// it comes and the clock shows every second.
TEST_F(KitTest, IdleWaitWakesAtTheSecondsAndAtInputOnly) {
  platform.SetClock(2026, 1, 1, 10, 0, 0);
  platform.Advance(250);
  platform.recording = true;
  platform.Wait(5300);
  platform.Keys("z");
  WaitKey();
  EXPECT_EQ(platform.ElapsedMilliseconds(), 250 + 5300);  // the key at once
  // From 0.25 s to 5.55 s the seconds change five times. With the first frame and one at the key
  // that is about seven, while a loop that polled would record far more.
  EXPECT_LE(platform.snapshots.size(), 8u);               // one frame a second
  std::vector<std::string> clocks;
  for (const auto& shot : platform.snapshots) {
    // ScreenText reads the live Screen, so the cells of the snapshot are put into it. The cast to
    // the base assigns only that part and leaves the rest of the state as it was.
    static_cast<ScreenCells&>(Screen) = shot.screen;
    std::string face = ScreenText(3, 65, 10);
    if (clocks.empty() || clocks.back() != face) clocks.push_back(face);
  }
  EXPECT_EQ(clocks.back(), "10:00:05am");
  EXPECT_GE(clocks.size(), 5u);  // 01 to 05 each shown
}

// Exactly on a second the answer is a full 1000, not 0, so a wait of that length can't turn into a
// loop without sleep. At 999 it is 1.
TEST_F(KitTest, TimeToTheNextSecondIsNeverShortOfIt) {
  for (int into : {0, 1, 500, 999}) {
    platform.SetClock(2026, 1, 1, 10, 0, 0);
    platform.Advance(into);
    EXPECT_EQ(MillisecondsToNextSecond(), 1000 - into) << into;
  }
}

}  // namespace

}  // namespace calvo
