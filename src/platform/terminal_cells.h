// The pure half of the terminal output: which curses colour pair and
// attributes a PC attribute byte becomes, the mouse pointer over the model,
// and which runs of cells changed since the last frame. No curses in here.
#pragma once

#include <string>
#include <vector>

#include "platform/screen_cells.h"

namespace calvo {

// PC colour numbers run blue-green-red in bits 0-2, ANSI/curses ones
// red-green-blue: swap bits 0 and 2, keep the intensity bit.
int PcToCursesColor(int pcColor);

// How colours reach the terminal.
enum class PairScheme {
  Sixteen,    // 16 foregrounds x 8 backgrounds, pairs 1-128
  EightBold,  // 8 x 8, pairs 0-63 (0, black on black, set as the default
              // colours), bright foregrounds through bold
  Mono,       // no colours: bold for bright, reverse for grey faces
};
PairScheme ChoosePairScheme(bool hasColors, int colors, int colorPairs);

struct PairColors {
  short pair, foreground, background;  // curses colour numbers
};
// Every pair the scheme uses but pair 0, to be set up once with init_pair.
std::vector<PairColors> PairsToDefine(PairScheme scheme);

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};
CellStyle StyleForAttr(unsigned char attr, PairScheme scheme, bool blinkAvailable);

// The mouse pointer: the cell under it with foreground and background
// swapped.
unsigned char PointerAttr(unsigned char attr);

// One frame as sent to the terminal: the model's cells, pointer included.
struct Frame {
  Cell cells[ScreenRows][ScreenColumns];
};
bool SameCell(const Cell& a, const Cell& b);
// The model's cells with the pointer drawn at row, column (1-based) when
// shown; a position off the screen draws no pointer.
Frame ComposeFrame(const ScreenCells& screen, bool pointerShown, int pointerRow,
                   int pointerColumn);

// A stretch of cells on one row to send again (0-based row and column).
struct CellRun {
  int row = 0, column = 0, length = 0;
  bool operator==(const CellRun&) const = default;
};
// The runs that differ between the frame last sent and the next one. Short
// unchanged gaps inside a row are sent along, as one run costs less than a
// cursor move.
std::vector<CellRun> ChangedRuns(const Frame& sent, const Frame& next);
// Every cell, one run per row (after a resize or a clear).
std::vector<CellRun> AllRuns();

}  // namespace calvo
