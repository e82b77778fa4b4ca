/*
 * Builds escape sequences as strings and writes nothing itself; the terminal code sends them
 * before curses draws or after it has ended. ScreenAsAnsi walks the model and asks AnsiAttr for a
 * new sequence where the attribute changes. AnsiAttr either goes through the curses colour numbers
 * (Eight, Sixteen) or starts from the PC's RGB values (Nearest256, Direct).
 */
#include "platform/terminal_ansi.h"

#include "text/cp437.h"
#include "platform/terminal_cells.h"

namespace calvo {

namespace {

std::string TwoHex(int value) {
  constexpr const char* Digits = "0123456789ABCDEF";
  return {Digits[(value >> 4) & 15], Digits[value & 15]};
}

std::string DirectColor(int pcColor) {
  Rgb rgb = PcRgb(pcColor);
  return "2;" + std::to_string(rgb.red) + ";" + std::to_string(rgb.green) + ";" + std::to_string(rgb.blue);
}

}  // namespace

AnsiColors LastScreenColors(PcPalette palette, bool sixteenColors, std::string_view colorterm) {
  if (palette == PcPalette::TerminalOwn) return sixteenColors ? AnsiColors::Sixteen : AnsiColors::Eight;
  // Redefined without a truecolor COLORTERM falls through to Nearest256, as endwin has by then
  // undone the redefinition.
  if (palette == PcPalette::Announced || colorterm == "truecolor" || colorterm == "24bit") return AnsiColors::Direct;
  return AnsiColors::Nearest256;
}

std::string AnsiAttr(unsigned char attr, AnsiColors colors) {
  if (colors == AnsiColors::Eight || colors == AnsiColors::Sixteen)
    return AnsiAttr(attr, colors == AnsiColors::Sixteen);
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  // The leading 0 clears bold and blink left by the cell before. Attribute 0x1E in Direct gives
  // 0;38;2;255;255;85;48;2;0;0;170.
  std::string sgr = "\033[0";
  if (colors == AnsiColors::Direct) {
    sgr += ";38;" + DirectColor(fg) + ";48;" + DirectColor(bg);
  } else {
    sgr += ";38;5;" + std::to_string(Nearest256(fg)) + ";48;5;" + std::to_string(Nearest256(bg));
  }
  if (attr & 0x80) sgr += ";5";
  return sgr + "m";
}

std::string PcPaletteSequences() {
  std::string out;
  for (int pc = 0; pc < 16; ++pc) {
    Rgb rgb = PcRgb(pc);
    out += "\033]4;" + std::to_string(PcPaletteBase + pc) + ";rgb:" + TwoHex(rgb.red) + "/" + TwoHex(rgb.green) + "/" +
           TwoHex(rgb.blue) + "\033\\";
  }
  return out;
}

std::string PcPaletteReset() {
  std::string out = "\033]104";
  // Names the sixteen entries, since OSC 104 without numbers would reset the whole palette.
  for (int pc = 0; pc < 16; ++pc) out += ";" + std::to_string(PcPaletteBase + pc);
  return out + "\033\\";
}

std::string AnsiAttr(unsigned char attr, bool sixteenColors) {
  int fg = PcToCursesColor(attr & 0x0F), bg = PcToCursesColor((attr >> 4) & 0x07);
  std::string sgr = "\033[0";
  // 0x1E has curses foreground 11 and background 4: 0;93;44 with sixteen colours, 0;1;33;44 with
  // eight.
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
  return ScreenAsAnsi(screen, unicode, sixteenColors ? AnsiColors::Sixteen : AnsiColors::Eight);
}

std::string ScreenAsAnsi(const ScreenCells& screen, bool unicode, AnsiColors colors) {
  std::string out = "\033[0m\033[H\033[2J";
  for (int r = 0; r < ScreenRows; ++r) {
    out += "\033[" + std::to_string(r + 1) + ";1H";
    // -1 equals no attribute byte, so every row starts with its own colour sequence.
    int attr = -1;
    for (int c = 0; c < ScreenColumns; ++c) {
      const Cell& cell = screen.cells[r][c];
      if (cell.attr != attr) {
        attr = cell.attr;
        out += AnsiAttr(cell.attr, colors);
      }
      out += Cp437Glyph(cell.ch, unicode);
    }
  }
  int row = screen.cursorRow, column = screen.cursorColumn;
  // A row out of range becomes 25; a column out of range, 81 included, becomes 1.
  if (row < 1 || row > ScreenRows) row = ScreenRows;
  if (column < 1 || column > ScreenColumns) column = 1;
  out += "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H\033[0m";
  return out;
}

}  // namespace calvo
