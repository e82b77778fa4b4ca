// Code page 437 text as UTF-8, through the one table of the program's
// glyphs (text/cp437): every code becomes the character the PC shows
// for it, so the control codes become their glyphs and never a line break
// or a control character in what other programs read.
#pragma once

#include <string>
#include <string_view>

// Appends the UTF-8 form of cp437 to out.
void AppendUtf8(std::string& out, std::string_view cp437);
// The same, blanks (and zero bytes, shown blank) at the end left out: the
// padding of record fields.
void AppendUtf8Trimmed(std::string& out, std::string_view cp437);
std::string Utf8Of(std::string_view cp437);
