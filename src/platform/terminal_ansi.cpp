/*
 * Builds escape-sequence text as strings and writes nothing itself. ScreenAsAnsi walks the model
 * row by row, asks AnsiAttr for a colour sequence where the attribute changes, and adds a glyph
 * for each cell.
 */
#include "platform/terminal_ansi.h"

#include "text/cp437.h"
#include "platform/terminal_cells.h"

namespace calvo {

// Attribute 0x1E has foreground 14, which becomes 11, and background 1, which becomes 4: "0;93;44"
// with sixteen colours, "0;1;33;44" without.
std::string AnsiAttr(unsigned char attr, bool sixteenColors) {
  int fg = PcToCursesColor(attr & 0x0F), bg = PcToCursesColor((attr >> 4) & 0x07);
  std::string sgr = "\033[0";
  if (fg >= 8 && sixteenColors) {
    sgr += ";" + std::to_string(90 + fg - 8);
  } else {
    if (fg >= 8) sgr += ";1";
    sgr += ";" + std::to_string(30 + (fg & 7));
  }
  sgr += ";" + std::to_string(40 + bg);
  if (attr & 0x80) sgr += ";5";
  return sgr + "m";
}

std::string ScreenAsAnsi(const ScreenCells& screen, bool unicode, bool sixteenColors) {
  std::string out = "\033[0m\033[H\033[2J";
  for (int r = 0; r < ScreenRows; ++r) {
    out += "\033[" + std::to_string(r + 1) + ";1H";
    // No attribute byte equals -1, so each row begins with its own colour sequence.
    int attr = -1;
    for (int c = 0; c < ScreenColumns; ++c) {
      const Cell& cell = screen.cells[r][c];
      if (cell.attr != attr) {
        attr = cell.attr;
        out += AnsiAttr(cell.attr, sixteenColors);
      }
      out += Cp437Glyph(cell.ch, unicode);
    }
  }
  int row = screen.cursorRow, column = screen.cursorColumn;
  if (row < 1 || row > ScreenRows) row = ScreenRows;
  if (column < 1 || column > ScreenColumns) column = 1;
  out += "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H\033[0m";
  return out;
}

}  // namespace calvo
