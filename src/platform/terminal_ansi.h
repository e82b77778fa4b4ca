// Plain ANSI text for the moments curses is not running: turning the mouse
// modes off again, and the last screen left on the normal screen after the
// program ends.
#pragma once

#include <string>

#include "platform/screen_cells.h"

namespace calvo {

// Turns off every mouse mode the program may have switched on.
inline constexpr const char* MouseModesOn = "\033[?1000h\033[?1002h\033[?1006h";
inline constexpr const char* MouseModesOff = "\033[?1006l\033[?1002l\033[?1000l\033[?1003l";
// Mouse modes off, cursor shown, colours reset.
inline constexpr const char* PlainRestore =
    "\033[?1006l\033[?1002l\033[?1000l\033[?1003l\033[?25h\033[0m";

// SGR sequence for a PC attribute byte. sixteenColors: bright foregrounds as
// 90-97, otherwise as bold.
std::string AnsiAttr(unsigned char attr, bool sixteenColors);

// The whole model: clear, the 25 rows in their colours, the cursor at the
// model's cursor, colours reset. unicode: CP437 glyphs as UTF-8, otherwise
// their ASCII stand-ins.
std::string ScreenAsAnsi(const ScreenCells& screen, bool unicode, bool sixteenColors);

}  // namespace calvo
