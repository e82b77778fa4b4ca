// Code page 437 as the terminal shows it. Every one of the 256 codes is a
// glyph on the PC, the control codes included, so nothing here ever yields a
// control character for the terminal.
#pragma once

#include <string>

// The Unicode code point shown for a CP437 code (0x00 and 0xFF show blank).
char32_t Cp437ToUnicode(unsigned char code);

// A printable ASCII stand-in (0x20-0x7E) of the same one-column width, for
// terminals that cannot show the real glyphs.
char Cp437ToAscii(unsigned char code);

// The CP437 code of a Unicode code point, or -1 when code page 437 has none.
// Used to take typed Latin-1 letters as the PC would.
int UnicodeToCp437(char32_t codePoint);

// True when the current locale (set with setlocale) is UTF-8 and shows every
// glyph of the table in exactly one column.
bool LocaleShowsCp437();

// The glyph of one code as UTF-8, or as its ASCII stand-in.
std::string Cp437Glyph(unsigned char code, bool unicode);
