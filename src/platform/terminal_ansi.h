// Plain ANSI text for the moments curses is not running: turning the mouse
// modes off again, and the last screen left on the normal screen after the
// program ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen_cells.h"
#include "platform/terminal_cells.h"

namespace calvo {

// Turns off every mouse mode the program may have switched on.
inline constexpr const char* MouseModesOn = "\033[?1000h\033[?1002h\033[?1006h";
inline constexpr const char* MouseModesOff = "\033[?1006l\033[?1002l\033[?1000l\033[?1003l";
// Mouse modes off, cursor shown, colours reset.
inline constexpr const char* PlainRestore = "\033[?1006l\033[?1002l\033[?1000l\033[?1003l\033[?25h\033[0m";

// How the colours of the last screen are written.
enum class AnsiColors {
  Eight,       // 30-37 and 40-47, bright foregrounds as bold
  Sixteen,     // bright foregrounds as 90-97
  Nearest256,  // 38;5 and 48;5, the nearest of the 256-colour palette
  Direct,      // 38;2 and 48;2, the PC's colours exactly
};
// The colours for the last screen under the palette the screens were drawn
// with (the redefined colours are put back by then).
AnsiColors LastScreenColors(PcPalette palette, bool sixteenColors, std::string_view colorterm);

// SGR sequence for a PC attribute byte. sixteenColors: bright foregrounds as
// 90-97, otherwise as bold.
std::string AnsiAttr(unsigned char attr, bool sixteenColors);
std::string AnsiAttr(unsigned char attr, AnsiColors colors);

// The palette sequences that set colours 16-31 to the PC's (xterm's OSC 4,
// as a terminal that shows 24-bit colour takes them), and those that put
// the terminal's own back (OSC 104).
std::string PcPaletteSequences();
std::string PcPaletteReset();

// The whole model: clear, the 25 rows in their colours, the cursor at the
// model's cursor, colours reset. unicode: CP437 glyphs as UTF-8, otherwise
// their ASCII stand-ins.
std::string ScreenAsAnsi(const ScreenCells& screen, bool unicode, bool sixteenColors);
std::string ScreenAsAnsi(const ScreenCells& screen, bool unicode, AnsiColors colors);

}  // namespace calvo
