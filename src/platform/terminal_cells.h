// The pure half of the terminal output: which curses colour pair and
// attributes a PC attribute byte becomes, the mouse pointer over the model,
// and which runs of cells changed since the last frame. No curses in here.
#pragma once

#include <string>
#include <string_view>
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

// How the sixteen PC colours look. The cells and their colour numbers are
// the same in every case; only the colours the terminal shows for them differ.
enum class PcPalette {
  TerminalOwn,  // the terminal's own sixteen colours, whatever its theme
  Redefined,    // colours 16-31 set to the PC's exactly (init_color)
  Announced,    // 16-31 set to the PC's by the program's own palette
                // sequences, for a terminal that shows 24-bit colour but
                // whose description cannot redefine colours
  Nearest256,   // the nearest of the 256-colour palette's cube and greys
};
// CALVODIR_COLORS=terminal keeps the terminal's own palette. Otherwise a
// terminal described with at least 256 colours, or one that says it shows
// 24-bit colour (COLORTERM=truecolor or 24bit) and is described with enough
// colours to name a seventeenth, gets the PC's palette; the rest keep their own.
PcPalette ChoosePcPalette(PairScheme scheme, int colors, bool canChangeColor, std::string_view colorterm,
                          std::string_view colorsSetting);

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};
// The PC's own colour (CGA/EGA/VGA text mode): grey #AAAAAA, white
// #FFFFFF, blue #0000AA, yellow #FFFF55 ...
Rgb PcRgb(int pcColor);
// The closest colour of the standard 256-colour palette's cube (16-231) and
// grey ramp (232-255); 0-15 are left out, as themes change them.
int Nearest256(int pcColor);
// The first of the sixteen colour numbers that are set to the PC's.
inline constexpr int PcPaletteBase = 16;
// The curses colour number that shows a PC colour under the palette.
int PaletteColor(int pcColor, PcPalette palette);

struct PairColors {
  short pair, foreground, background;  // curses colour numbers
};
// Every pair the scheme uses but pair 0, to be set up once with init_pair.
std::vector<PairColors> PairsToDefine(PairScheme scheme, PcPalette palette = PcPalette::TerminalOwn);

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};
CellStyle StyleForAttr(unsigned char attr, PairScheme scheme, bool blinkAvailable);

// Why the screen cannot start, and what to do: no terminal description for
// TERM, or one that cannot place the cursor (TERM=dumb).
std::string UnknownTerminalMessage(std::string_view term);
std::string CursorlessTerminalMessage(std::string_view term);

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
Frame ComposeFrame(const ScreenCells& screen, bool pointerShown, int pointerRow, int pointerColumn);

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
