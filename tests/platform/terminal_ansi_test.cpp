/*
 * Checks the escape text built from PC screen cells: colour attributes as SGR codes, then whole
 * screens with cursor placement and a fallback for terminals without UTF-8.
 */
#include "platform/terminal_ansi.h"

#include <gtest/gtest.h>

namespace calvo {

namespace {

// The low four bits are the foreground, the next three the background, the top bit blink. PC and
// ANSI swap red and blue, so 0x1E, background 1, gives 44.
TEST(AnsiAttr, PcColoursInSgr) {
  EXPECT_EQ(AnsiAttr(0x1E, true), "\033[0;93;44m");    // yellow on blue
  EXPECT_EQ(AnsiAttr(0x1E, false), "\033[0;1;33;44m");  // bright through bold
  EXPECT_EQ(AnsiAttr(0x70, true), "\033[0;30;47m");    // black on grey
  EXPECT_EQ(AnsiAttr(0x4F, true), "\033[0;97;41m");    // white on red
  EXPECT_EQ(AnsiAttr(0x8E, true), "\033[0;93;40;5m");  // blinking
}

TEST(ScreenAsAnsi, ClearsPaintsEveryRowAndEndsAtTheCursor) {
  ScreenCells screen;
  screen.cells[0][0] = Cell{0xC9, 0x1E};
  screen.cells[24][79] = Cell{'Z', 0x07};
  // The cursor fields count from 1, the cell indexes from 0.
  screen.cursorRow = 24;
  screen.cursorColumn = 1;
  std::string out = ScreenAsAnsi(screen, true, true);
  EXPECT_EQ(out.rfind("\033[0m\033[H\033[2J", 0), 0u);
  EXPECT_NE(out.find("\033[1;1H\033[0;93;44m\xe2\x95\x94"), std::string::npos);
  EXPECT_NE(out.find("\033[25;1H"), std::string::npos);
  EXPECT_NE(out.find("Z\033[24;1H\033[0m"), std::string::npos);
  for (char c : out) EXPECT_TRUE(c == '\033' || static_cast<unsigned char>(c) >= 0x20);
}

TEST(ScreenAsAnsi, AsciiStandInsWithoutUtf8) {
  ScreenCells screen;
  screen.cells[0][0] = Cell{0xC9, 0x07};
  std::string out = ScreenAsAnsi(screen, false, true);
  EXPECT_NE(out.find("\033[1;1H\033[0;37;40m+"), std::string::npos);
}

}  // namespace

}  // namespace calvo
