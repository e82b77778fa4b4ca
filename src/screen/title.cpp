/*
 * Paints the banner in layers, each later write covering what lies under it: cleared screen,
 * frame, centred text, then the two icons, the date and the clock.
 */
#include "screen/title.h"

#include <string>

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// Rows 3 to 6 under the product line, 22 characters each.
constexpr const char* MakerLines[4] = {
    "  Floppy Disk Catalog ",
    "   for Linux Consoles ",
    " Files, Disks & Labels",
    "  Free Software 2026  ",
};

std::string Times(unsigned char c, int count) { return std::string(count, static_cast<char>(c)); }

// One row of a 12-character disk icon.
std::string IconRow(int row) {
  switch (row) {
    case 2:
      return Times(0xDC, 12);
    case 3:
      return Times(0xDD, 1) + Times(' ', 10) + Times(0xDE, 1);
    case 4:
      return Times(0xDB, 5) + Times(0xDF, 2) + Times(0xDB, 5);
    // Rows 5 and 6 of the banner come here as solid bars.
    default:
      return Times(0xDB, 12);
  }
}

}  // namespace

void DrawTitle() {
  SetColors(PcColor::Yellow, PcColor::Blue);
  ClearScreen();
  DrawBox({3, 1, 78, 7}, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  SetColors(PcColor::Black, PcColor::Grey);
  CenterText(2, "Calvorenthe  Directory");
  for (int i = 0; i < 4; ++i) CenterText(3 + i, MakerLines[i]);
  for (int row = 2; row <= 6; ++row) {
    WriteAt(row, 6, IconRow(row), PcColor::Black, PcColor::Grey);
    WriteAt(row, 64, IconRow(row), PcColor::Black, PcColor::Grey);
  }
  // Must follow the icon loop: the left icon starts at column 6, so its row 3 puts ten blanks in
  // columns 7 to 16, which would wipe the date.
  WriteAt(3, 7, DateToday(), PcColor::Black, PcColor::Grey);
  ShowClock();
}

}  // namespace calvo
