// The 80x25 text screen model: CP437 characters with PC attribute bytes,
// a cursor, current colours and a scrolling region. Every screen draws here
// and only here; the platform shows it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen_cells.h"

namespace calvo {

// The sixteen colours of the PC's text attribute, named for their numbers
// 0 to 15. Grey is the face of every box, White the bright white of hot
// letters and fields. A background is one of the first eight.
enum class PcColor : unsigned char {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  Grey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

// A foreground: one of the colours, and whether it blinks (the attribute's
// bit 7). A colour on its own is a steady foreground.
struct Foreground {
  constexpr Foreground(PcColor c, bool blink = false)
      : color(c), blinks(blink) {}  // NOLINT(google-explicit-constructor)
  PcColor color;
  bool blinks;
  // The number the screen model keeps: the colour, plus 16 when it blinks.
  constexpr int Number() const { return static_cast<int>(color) + (blinks ? 16 : 0); }
};

constexpr Foreground Blinking(PcColor color) { return Foreground{color, true}; }

// One cell of the screen, row first, as Locate and WriteAt take it.
struct CellPosition {
  int row = 0, column = 0;
};

// A rectangle of cells, both edges included, in the order the box
// procedures take it: columns left and right, rows top and bottom.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool Contains(CellPosition cell) const {
    return cell.row >= top && cell.row <= bottom && cell.column >= left && cell.column <= right;
  }
};

// The cells and cursor that the platform shows, plus the drawing state.
struct ScreenState : ScreenCells {
  int foreground = Foreground(PcColor::Grey).Number();  // 0-31, 16-31 blinking
  int background = static_cast<int>(PcColor::Black);    // 0-7
  int regionTop = 1;
  int regionBottom = ScreenRows;
};

extern ScreenState Screen;

// Attribute byte for a foreground on a background.
unsigned char MakeAttr(Foreground foreground, PcColor background);

void SetColors(Foreground foreground, PcColor background);
void Locate(int row, int column);
// Writes text at the cursor and stays on the line; past column 80 writing
// goes on at column 1 of the next row.
void WriteText(std::string_view text);
// Writes text, then ends the line; on the region's last row the region
// scrolls up one row.
void WriteLine(std::string_view text = {});
// Blanks the scrolling region in the current colours, cursor to its top.
void ClearScreen();
void SetScrollRegion(int top, int bottom);

unsigned char CellChar(int row, int column);
unsigned char CellAttr(int row, int column);
void SetCellAttr(int row, int column, unsigned char attr);

// Shortcut: colours, position, text (staying on the line).
void WriteAt(int row, int column, std::string_view text, Foreground foreground, PcColor background);
// Blanks rows first..last completely in the colours given.
void BlankRows(int first, int last, Foreground foreground, PcColor background);

// Restores the power-on state: grey on black, all blank, full region.
void ResetScreen();

}  // namespace calvo
