/*
 * Checks the step between a PC text screen and curses: which colour pairs and palette suit a
 * terminal, how an attribute byte becomes a pair and style, and which cells need redrawing.
 * ChoosePairScheme picks a scheme, PairsToDefine lists its pairs, and StyleForAttr refers to them
 * by number, so those two must agree on the numbering. ComposeFrame lays the mouse pointer over
 * the cells, and ChangedRuns compares two such frames. The tests call plain functions with made-up
 * values and start no terminal.
 */
#include "platform/terminal_cells.h"

#include <gtest/gtest.h>

namespace calvo {

namespace {

// Bits 0 and 2 trade places while green and bright stay: 14, binary 1110, becomes 11, binary 1011.
TEST(PcColours, SwapRedAndBlueBits) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
  // curses: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
  const int curses[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToCursesColor(pc), curses[pc]) << "PC " << pc;
}

struct SchemeCase {
  bool hasColors;
  int colors, pairs;
  PairScheme scheme;
};

// Sixteen foregrounds on eight backgrounds take 128 pairs numbered from 1, so the terminal must
// offer 129 counting pair 0; with 128 the last would not exist. The eight-colour scheme uses pairs
// up to 63 and so needs 64.
TEST(PairSchemes, ChosenByWhatTheTerminalHas) {
  const SchemeCase table[] = {
      {true, 256, 65536, PairScheme::Sixteen}, {true, 16, 256, PairScheme::Sixteen},
      {true, 16, 129, PairScheme::Sixteen},    {true, 16, 128, PairScheme::EightBold},
      {true, 8, 64, PairScheme::EightBold},    {true, 8, 63, PairScheme::Mono},
      {false, 256, 256, PairScheme::Mono},     {true, 2, 256, PairScheme::Mono},
  };
  for (const SchemeCase& c : table)
    EXPECT_EQ(ChoosePairScheme(c.hasColors, c.colors, c.pairs), c.scheme)
        << c.colors << " colours, " << c.pairs << " pairs";
}

TEST(PairSchemes, SixteenBySixteenPairsFitIn128) {
  std::vector<PairColors> pairs = PairsToDefine(PairScheme::Sixteen);
  ASSERT_EQ(pairs.size(), 128u);
  EXPECT_EQ(pairs.front().pair, 1);
  EXPECT_EQ(pairs.back().pair, 128);
  std::vector<PairColors> eight = PairsToDefine(PairScheme::EightBold);
  ASSERT_EQ(eight.size(), 63u);  // pair 0 is black on black through the defaults
  EXPECT_EQ(eight.front().pair, 1);
  EXPECT_EQ(eight.back().pair, 63);
  EXPECT_TRUE(PairsToDefine(PairScheme::Mono).empty());
}

// Pair numbers start at 1 and the vector at 0, hence the "- 1": 1 + 14 * 8 + 1 is pair 114, at
// index 113. With eight colours the bright bit moves into bold, leaving 6 * 8 + 1 = 49.
TEST(CellStyles, YellowOnBlueInEachScheme) {
  unsigned char attr = 0x1E;  // 14 on 1
  CellStyle sixteen = StyleForAttr(attr, PairScheme::Sixteen, true);
  EXPECT_EQ(sixteen, (CellStyle{static_cast<short>(1 + 14 * 8 + 1), false, false, false}));
  PairColors p = PairsToDefine(PairScheme::Sixteen)[sixteen.pair - 1];
  EXPECT_EQ(p.foreground, 11);  // bright yellow
  EXPECT_EQ(p.background, 4);   // blue

  CellStyle eight = StyleForAttr(attr, PairScheme::EightBold, true);
  EXPECT_EQ(eight, (CellStyle{static_cast<short>(6 * 8 + 1), true, false, false}));
  PairColors q = PairsToDefine(PairScheme::EightBold)[eight.pair - 1];
  EXPECT_EQ(q.foreground, 3);  // yellow, made bright by bold
  EXPECT_EQ(q.background, 4);
}

TEST(CellStyles, BlinkOnlyWhereTheTerminalBlinks) {
  unsigned char attr = 0x80 | 0x70;  // blinking black on grey
  EXPECT_TRUE(StyleForAttr(attr, PairScheme::Sixteen, true).blink);
  EXPECT_FALSE(StyleForAttr(attr, PairScheme::Sixteen, false).blink);
  EXPECT_FALSE(StyleForAttr(0x70, PairScheme::Sixteen, true).blink);
}

// Without colours both use pair 0. Grey background 7 turns into reverse; the bright foreground of
// 0x1F turns into bold, and its blue background is lost.
TEST(CellStyles, MonochromeShowsGreyFacesReversed) {
  EXPECT_EQ(StyleForAttr(0x70, PairScheme::Mono, false), (CellStyle{0, false, false, true}));
  EXPECT_EQ(StyleForAttr(0x1F, PairScheme::Mono, false), (CellStyle{0, true, false, false}));
}

// A background has only three bits, so foreground 14 loses its bright bit and becomes 6: 0x1E
// gives 0x61.
TEST(Pointer, SwapsForegroundAndBackground) {
  EXPECT_EQ(PointerAttr(0x1E), 0x61);  // yellow on blue -> blue on brown
  EXPECT_EQ(PointerAttr(0x70), 0x07);
  EXPECT_EQ(PointerAttr(0x9E), 0x61);  // blink dropped
  EXPECT_EQ(PointerAttr(0x11), 0x70);  // same colours would hide it
  EXPECT_EQ(PointerAttr(0x77), 0x07);
}

// The pointer position counts from 1, so 11,35 is cell [10][34]. Position 26,81 is one past both
// edges and must leave every cell alone.
TEST(Pointer, DrawnOnlyWhenShownAndOnScreen) {
  ScreenCells screen;
  screen.cells[10][34].attr = 0x1E;
  EXPECT_EQ(ComposeFrame(screen, true, 11, 35).cells[10][34].attr, 0x61);
  EXPECT_EQ(ComposeFrame(screen, false, 11, 35).cells[10][34].attr, 0x1E);
  Frame off = ComposeFrame(screen, true, 26, 81);
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenColumns; ++c) EXPECT_TRUE(SameCell(off.cells[r][c], screen.cells[r][c]));
}

Frame Blank() { return ComposeFrame(ScreenCells{}, false, 0, 0); }

TEST(ChangedRuns, NothingChangedNothingSent) { EXPECT_TRUE(ChangedRuns(Blank(), Blank()).empty()); }

struct RunCase {
  const char* name;
  std::vector<int> changedColumns;  // on row 3 (0-based)
  std::vector<CellRun> runs;
};

// Runs are row, first column, length. Changes at 5 and 10 have four unchanged cells between them
// and join into one run of six; at 5 and 11 there are five, and the run splits.
TEST(ChangedRuns, RunsOnOneRow) {
  const RunCase table[] = {
      {"one cell", {5}, {{3, 5, 1}}},
      {"adjacent", {5, 6, 7}, {{3, 5, 3}}},
      {"short gap merged", {5, 10}, {{3, 5, 6}}},
      {"long gap split", {5, 11}, {{3, 5, 1}, {3, 11, 1}}},
      {"both ends", {0, 79}, {{3, 0, 1}, {3, 79, 1}}},
  };
  for (const RunCase& c : table) {
    Frame next = Blank();
    for (int column : c.changedColumns) next.cells[3][column].ch = 'X';
    EXPECT_EQ(ChangedRuns(Blank(), next), c.runs) << c.name;
  }
}

TEST(ChangedRuns, AttributeChangeAloneCounts) {
  Frame next = Blank();
  next.cells[24][79].attr = 0x1E;
  EXPECT_EQ(ChangedRuns(Blank(), next), (std::vector<CellRun>{{24, 79, 1}}));
}

// These two cells are neighbours in memory, yet a run must stay within its row.
TEST(ChangedRuns, RowsNeverJoin) {
  Frame next = Blank();
  next.cells[0][79].ch = 'X';
  next.cells[1][0].ch = 'X';
  EXPECT_EQ(ChangedRuns(Blank(), next), (std::vector<CellRun>{{0, 79, 1}, {1, 0, 1}}));
}

TEST(ChangedRuns, AllRunsCoverTheScreen) {
  std::vector<CellRun> all = AllRuns();
  ASSERT_EQ(all.size(), 25u);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(all[r], (CellRun{r, 0, 80}));
}

// The two strings are the values of COLORTERM and CALVODIR_COLORS, empty when there is nothing to
// say.
struct PaletteCase {
  PairScheme scheme;
  int colors;
  bool canChange;
  const char* colorterm;
  const char* setting;
  PcPalette palette;
};

// The rows fix an order of precedence: the user's "terminal" setting beats everything, then
// sixteen colours or fewer rule out a PC palette, then redefining colours wins over announced
// 24-bit colour, and the nearest match comes last.
TEST(PcPalettes, ChosenByWhatTheTerminalCanShow) {
  const PaletteCase table[] = {
      // xterm-256color can redefine colours: the PC's exactly.
      {PairScheme::Sixteen, 256, true, "", "", PcPalette::Redefined},
      {PairScheme::Sixteen, 256, true, "truecolor", "", PcPalette::Redefined},
      // tmux-256color, screen-256color cannot: the nearest of the 256...
      {PairScheme::Sixteen, 256, false, "", "", PcPalette::Nearest256},
      // ...unless the terminal says it shows 24-bit colour.
      {PairScheme::Sixteen, 256, false, "truecolor", "", PcPalette::Announced},
      {PairScheme::Sixteen, 256, false, "24bit", "", PcPalette::Announced},
      {PairScheme::Sixteen, 88, false, "24bit", "", PcPalette::Announced},
      {PairScheme::Sixteen, 256, false, "yes", "", PcPalette::Nearest256},
      // Sixteen colours or fewer in the description: nothing to name a
      // seventeenth with.
      {PairScheme::Sixteen, 16, false, "truecolor", "", PcPalette::TerminalOwn},
      {PairScheme::EightBold, 8, false, "truecolor", "", PcPalette::TerminalOwn},
      {PairScheme::Mono, 0, false, "truecolor", "", PcPalette::TerminalOwn},
      {PairScheme::Sixteen, 16, false, "", "", PcPalette::TerminalOwn},
      // The user's own theme, on request.
      {PairScheme::Sixteen, 256, true, "truecolor", "terminal", PcPalette::TerminalOwn},
      {PairScheme::Sixteen, 256, false, "", "terminal", PcPalette::TerminalOwn},
  };
  for (const PaletteCase& c : table)
    EXPECT_EQ(ChoosePcPalette(c.scheme, c.colors, c.canChange, c.colorterm, c.setting), c.palette)
        << c.colors << " colours, change " << c.canChange << ", COLORTERM=" << c.colorterm
        << ", CALVODIR_COLORS=" << c.setting;
}

// A colour bit adds 0xAA and the bright bit 0x55 to all three parts. Colour 6 is the exception:
// its green is 0x55, making brown instead of dark yellow.
TEST(PcPalettes, ThePcsSixteenColours) {
  const Rgb pc[16] = {{0, 0, 0},          {0, 0, 0xAA},       {0, 0xAA, 0},       {0, 0xAA, 0xAA},
                      {0xAA, 0, 0},       {0xAA, 0, 0xAA},    {0xAA, 0x55, 0},    {0xAA, 0xAA, 0xAA},
                      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(PcRgb(c), pc[c]) << "PC " << c;
  // Nearest of the 256: grey a step darker (#A8A8A8), blue #0000AF,
  // yellow #FFFF5F, white #FFFFFF.
  EXPECT_EQ(Nearest256(7), 248);
  // In the 6x6x6 cube starting at 16, blue level 3 is 0xAF, so 16 + 3 = 19. Yellow has levels 5,
  // 5, 1: 16 + 180 + 30 + 1 = 227.
  EXPECT_EQ(Nearest256(1), 19);
  EXPECT_EQ(Nearest256(14), 227);
  EXPECT_EQ(Nearest256(15), 231);
  EXPECT_EQ(Nearest256(0), 16);
  for (int c = 0; c < 16; ++c) EXPECT_GE(Nearest256(c), 16) << "themes change 0-15";
}

// The palette may change only the colours behind a pair, never its number, because StyleForAttr is
// not told the palette.
TEST(PcPalettes, SamePairsOtherColourNumbers) {
  const PcPalette palettes[] = {PcPalette::TerminalOwn, PcPalette::Redefined, PcPalette::Announced,
                                PcPalette::Nearest256};
  std::vector<PairColors> own = PairsToDefine(PairScheme::Sixteen);
  for (PcPalette palette : palettes) {
    std::vector<PairColors> pairs = PairsToDefine(PairScheme::Sixteen, palette);
    ASSERT_EQ(pairs.size(), own.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].pair, own[i].pair);
  }
  // Yellow on blue (pair 1 + 14 * 8 + 1).
  PairColors mine = PairsToDefine(PairScheme::Sixteen, PcPalette::Redefined)[14 * 8 + 1];
  // Redefined colours keep the PC's own order, without the red and blue swap: yellow is 30 here,
  // not 11.
  EXPECT_EQ(mine.foreground, 16 + 14);
  EXPECT_EQ(mine.background, 16 + 1);
  PairColors near = PairsToDefine(PairScheme::Sixteen, PcPalette::Nearest256)[14 * 8 + 1];
  EXPECT_EQ(near.foreground, 227);
  EXPECT_EQ(near.background, 19);
  EXPECT_EQ(PairsToDefine(PairScheme::EightBold, PcPalette::TerminalOwn).size(), 63u);
}

// An empty TERM gets its own wording, as there is no name to quote.
TEST(TerminalMessages, SayWhatIsMissingAndWhatToDo) {
  std::string dumb = CursorlessTerminalMessage("dumb");
  EXPECT_EQ(dumb.rfind("this terminal cannot place the cursor; TERM=dumb", 0), 0u) << dumb;
  EXPECT_NE(dumb.find("TERM=xterm-256color"), std::string::npos) << dumb;
  std::string unknown = UnknownTerminalMessage("vt999");
  EXPECT_NE(unknown.find("TERM=vt999"), std::string::npos) << unknown;
  EXPECT_NE(UnknownTerminalMessage("").find("TERM is not set"), std::string::npos);
}

}  // namespace

}  // namespace calvo
