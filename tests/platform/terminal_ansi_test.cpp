/*
 * Checks the escape sequences that paint a PC text screen on a terminal: AnsiAttr turns one
 * attribute byte into colours, ScreenAsAnsi uses such colours for a whole screen, and the palette
 * functions set and restore terminal colours 16 to 31.
 */
#include "platform/terminal_ansi.h"

#include <gtest/gtest.h>

namespace calvo {

namespace {

// The low four bits are the foreground, the next three the background, the top bit blink. PC
// numbers swap red and blue against ANSI: in 0x1E, 14 is bright 6, giving 93, and 1 gives 44. The
// leading 0 clears what the previous cell set.
TEST(AnsiAttr, PcColoursInSgr) {
  EXPECT_EQ(AnsiAttr(0x1E, true), "\033[0;93;44m");     // yellow on blue
  EXPECT_EQ(AnsiAttr(0x1E, false), "\033[0;1;33;44m");  // bright through bold
  EXPECT_EQ(AnsiAttr(0x70, true), "\033[0;30;47m");     // black on grey
  EXPECT_EQ(AnsiAttr(0x4F, true), "\033[0;97;41m");     // white on red
  EXPECT_EQ(AnsiAttr(0x8E, true), "\033[0;93;40;5m");   // blinking
}

TEST(ScreenAsAnsi, ClearsPaintsEveryRowAndEndsAtTheCursor) {
  ScreenCells screen;
  screen.cells[0][0] = Cell{0xC9, 0x1E};
  screen.cells[24][79] = Cell{'Z', 0x07};
  screen.cursorRow = 24;
  screen.cursorColumn = 1;
  std::string out = ScreenAsAnsi(screen, true, true);
  EXPECT_EQ(out.rfind("\033[0m\033[H\033[2J", 0), 0u);
  EXPECT_NE(out.find("\033[1;1H\033[0;93;44m\xe2\x95\x94"), std::string::npos);
  EXPECT_NE(out.find("\033[25;1H"), std::string::npos);
  EXPECT_NE(out.find("Z\033[24;1H\033[0m"), std::string::npos);
  // No line feed may appear, since one on the bottom line would scroll the screen.
  for (char c : out) EXPECT_TRUE(c == '\033' || static_cast<unsigned char>(c) >= 0x20);
}

TEST(ScreenAsAnsi, AsciiStandInsWithoutUtf8) {
  ScreenCells screen;
  screen.cells[0][0] = Cell{0xC9, 0x07};
  std::string out = ScreenAsAnsi(screen, false, true);
  EXPECT_NE(out.find("\033[1;1H\033[0;37;40m+"), std::string::npos);
}

TEST(AnsiAttr, ThePcsPaletteForTheLastScreen) {
  EXPECT_EQ(AnsiAttr(0x7F, AnsiColors::Direct), "\033[0;38;2;255;255;255;48;2;170;170;170m");
  EXPECT_EQ(AnsiAttr(0x1E, AnsiColors::Nearest256), "\033[0;38;5;227;48;5;19m");
  EXPECT_EQ(AnsiAttr(0x8E, AnsiColors::Direct), "\033[0;38;2;255;255;85;48;2;0;0;0;5m");
  EXPECT_EQ(AnsiAttr(0x1E, AnsiColors::Sixteen), AnsiAttr(0x1E, true));
  EXPECT_EQ(AnsiAttr(0x1E, AnsiColors::Eight), AnsiAttr(0x1E, false));
  EXPECT_EQ(LastScreenColors(PcPalette::TerminalOwn, true, "truecolor"), AnsiColors::Sixteen);
  EXPECT_EQ(LastScreenColors(PcPalette::TerminalOwn, false, ""), AnsiColors::Eight);
  EXPECT_EQ(LastScreenColors(PcPalette::Announced, true, "truecolor"), AnsiColors::Direct);
  // The redefined colours are put back when curses ends.
  EXPECT_EQ(LastScreenColors(PcPalette::Redefined, true, ""), AnsiColors::Nearest256);
  EXPECT_EQ(LastScreenColors(PcPalette::Redefined, true, "24bit"), AnsiColors::Direct);
}

// PC colour n sits at 16 + n, so yellow, 14, is 30. The reset names each number because a bare 104
// would reset the whole palette.
TEST(PcPaletteSequences, SetAndPutBackColours16To31) {
  std::string set = PcPaletteSequences();
  EXPECT_EQ(set.rfind("\033]4;16;rgb:00/00/00\033\\\033]4;17;rgb:00/00/AA\033\\", 0), 0u);
  EXPECT_NE(set.find("\033]4;23;rgb:AA/AA/AA\033\\"), std::string::npos);
  EXPECT_NE(set.find("\033]4;30;rgb:FF/FF/55\033\\"), std::string::npos);
  EXPECT_EQ(PcPaletteReset(), "\033]104;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31\033\\");
}

}  // namespace

}  // namespace calvo
