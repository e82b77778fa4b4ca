// The 80x25 text screen model: CP437 characters with PC attribute bytes,
// a cursor, current colours and a scrolling region. Every screen draws here
// and only here; the platform shows it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen_cells.h"

namespace calvo {

// The cells and cursor that the platform shows, plus the drawing state.
struct ScreenState : ScreenCells {
  int foreground = 7;    // 0-31, 16-31 blinking
  int background = 0;    // 0-7
  int regionTop = 1;
  int regionBottom = ScreenRows;
};

extern ScreenState Screen;

// Attribute byte for foreground f (16-31 blinks) on background b.
unsigned char MakeAttr(int foreground, int background);

void SetColors(int foreground, int background);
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
void WriteAt(int row, int column, std::string_view text, int foreground,
             int background);
// Blanks rows first..last completely in the colours given.
void BlankRows(int first, int last, int foreground, int background);

// Restores the power-on state: grey on black, all blank, full region.
void ResetScreen();

}  // namespace calvo
