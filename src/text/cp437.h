// Code page 437 as the terminal shows it. Every one of the 256 codes is a
// glyph on the PC, the control codes included, so nothing here ever yields a
// control character for the terminal.
#pragma once

#include <string>
#include <string_view>

namespace calvo {

// The Unicode code point shown for a CP437 code (0x00 and 0xFF show blank).
char32_t Cp437ToUnicode(unsigned char code);

// Upper case through the code page: the 26 ASCII letters and the
// lower-case letters of code page 437 that have an upper-case one there
// (ç ü é ä å æ ö ñ); the others (â, à, ê...) stay as they are, as a FAT
// driver with this code page leaves them.
unsigned char UpperCp437(unsigned char code);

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

// The UTF-8 bytes of a code's glyph (one to three), from a table made once,
// for output that converts many characters.
struct Utf8Glyph {
  char bytes[3];
  unsigned char length;
  std::string_view View() const { return {bytes, length}; }
};
const Utf8Glyph& Cp437Utf8(unsigned char code);
// A whole CP437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// The same appended to out: every code becomes the character the PC shows
// for it, so the control codes become their glyphs and never a line break
// or a control character in what other programs read.
void AppendUtf8(std::string& out, std::string_view cp437);
// The same, blanks (and zero bytes, shown blank) at the end left out: the
// padding of record fields.
void AppendUtf8Trimmed(std::string& out, std::string_view cp437);

// Text typed in a UTF-8 locale as the PC would have it: each well-formed
// UTF-8 character that code page 437 has becomes its code; every other
// byte (ASCII, a character the code page lacks, a byte that is not UTF-8)
// is kept as it is.
std::string Utf8ToCp437(std::string_view text);

}  // namespace calvo
