// The text screen as the platform shows it: 80x25 cells of a CP437
// character and a PC attribute byte, and where the cursor stands. The
// screen model draws into one of these; the platform only reads it.
#pragma once

namespace calvo {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 0x07;
};

struct ScreenCells {
  Cell cells[ScreenRows][ScreenColumns];
  int cursorRow = 1;     // 1-based
  int cursorColumn = 1;  // 1-based; 81 means "past the end of the row"
};

}  // namespace calvo
