/*
 * Holds the cells, cursor, colours and scrolling region in the single global Screen and does the
 * writing into it. SetColors and Locate set state that WriteText then uses, and WriteAt and
 * BlankRows combine these steps, leaving their colours set. Callers count rows and columns from 1,
 * while the cell array counts from 0. Changes stay in memory until Screen is presented by the
 * platform.
 */
#include "screen/screen.h"

#include <algorithm>
#include <string>

namespace calvo {

ScreenState Screen;

namespace {

// Foreground numbers from 16 up set the blink bit: blinking yellow, 30, on red, 4, gives 0xCE.
// Masking the background to three bits keeps it out of that bit.
unsigned char AttrOf(int foreground, int background) {
  int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<unsigned char>(blink | ((background & 7) << 4) | (foreground & 15));
}

unsigned char CurrentAttr() { return AttrOf(Screen.foreground, Screen.background); }

}  // namespace

unsigned char MakeAttr(Foreground foreground, PcColor background) {
  return AttrOf(foreground.Number(), static_cast<int>(background));
}

void SetColors(Foreground foreground, PcColor background) {
  Screen.foreground = foreground.Number();
  Screen.background = static_cast<int>(background);
}

void Locate(int row, int column) {
  // A position off the screen moves to the nearest edge instead of being refused: row 0, column 90
  // becomes row 1, column 80.
  Screen.cursorRow = std::clamp(row, 1, ScreenRows);
  Screen.cursorColumn = std::clamp(column, 1, ScreenColumns);
}

static void ScrollRegionUp() {
  // Goes from the top down, so each row is copied up before the next step overwrites it.
  for (int r = Screen.regionTop; r < Screen.regionBottom; ++r)
    std::copy(std::begin(Screen.cells[r]), std::end(Screen.cells[r]), Screen.cells[r - 1]);
  Cell blank{' ', CurrentAttr()};
  std::fill(std::begin(Screen.cells[Screen.regionBottom - 1]), std::end(Screen.cells[Screen.regionBottom - 1]), blank);
}

static void NextRow() {
  Screen.cursorColumn = 1;
  // Only the region's last row scrolls. A cursor below the region moves down to the screen's last
  // row and then stays there, so later text overwrites that row.
  if (Screen.cursorRow == Screen.regionBottom)
    ScrollRegionUp();
  else if (Screen.cursorRow < ScreenRows)
    ++Screen.cursorRow;
}

void WriteText(std::string_view text) {
  unsigned char attr = CurrentAttr();
  for (char c : text) {
    // The wrap is deferred until the next character, so that filling the
    // last cell of the bottom row does not scroll.
    if (Screen.cursorColumn > ScreenColumns) NextRow();
    Cell& cell = Screen.cells[Screen.cursorRow - 1][Screen.cursorColumn - 1];
    cell.ch = static_cast<unsigned char>(c);
    cell.attr = attr;
    // May leave the column one past the screen's edge; the check at the start of the next pass
    // wraps it before a cell is touched.
    ++Screen.cursorColumn;
  }
}

void WriteLine(std::string_view text) {
  WriteText(text);
  // Text that ends exactly in the last column still advances one row, not two, because its own
  // wrap has not happened yet.
  NextRow();
}

void ClearScreen() {
  Cell blank{' ', CurrentAttr()};
  for (int r = Screen.regionTop; r <= Screen.regionBottom; ++r)
    std::fill(std::begin(Screen.cells[r - 1]), std::end(Screen.cells[r - 1]), blank);
  Screen.cursorRow = Screen.regionTop;
  Screen.cursorColumn = 1;
}

void SetScrollRegion(int top, int bottom) {
  // A range that does not fit changes nothing, neither the region nor the cursor.
  if (top < 1 || bottom > ScreenRows || top > bottom) return;
  Screen.regionTop = top;
  Screen.regionBottom = bottom;
  Screen.cursorRow = top;
  Screen.cursorColumn = 1;
}

// Guards the cell accessors below: off the screen, reads give 0 and writes are dropped.
static bool OnScreen(int row, int column) {
  return row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns;
}

unsigned char CellChar(int row, int column) { return OnScreen(row, column) ? Screen.cells[row - 1][column - 1].ch : 0; }

unsigned char CellAttr(int row, int column) {
  return OnScreen(row, column) ? Screen.cells[row - 1][column - 1].attr : 0;
}

void SetCellAttr(int row, int column, unsigned char attr) {
  if (OnScreen(row, column)) Screen.cells[row - 1][column - 1].attr = attr;
}

void WriteAt(int row, int column, std::string_view text, Foreground foreground, PcColor background) {
  SetColors(foreground, background);
  Locate(row, column);
  WriteText(text);
}

void BlankRows(int first, int last, Foreground foreground, PcColor background) {
  if (last < first) return;
  SetColors(foreground, background);
  Locate(first, 1);
  // One run of spaces relies on WriteText wrapping: rows 3 to 5 take 240. The rows must not run on
  // past regionBottom, where a wrap scrolls the region instead of moving down.
  WriteText(std::string((last - first + 1) * ScreenColumns, ' '));
}

void ResetScreen() { Screen = ScreenState{}; }

}  // namespace calvo
