/*
 * Turns code page 437 bytes into UTF-8, appending to the caller's string; printable ASCII is
 * copied as it is and other bytes go through the glyph table.
 */
#include "export/utf8_text.h"

#include "text/cp437.h"

void AppendUtf8(std::string& out, std::string_view cp437) {
  for (char c : cp437) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      out.push_back(c);
    } else {
      out += Cp437Utf8(code).View();
    }
  }
}

void AppendUtf8Trimmed(std::string& out, std::string_view cp437) {
  // A zero byte shows blank too, so it counts as padding.
  constexpr std::string_view Padding(" \0", 2);
  // Padding inside the text stays; text of padding alone appends nothing.
  std::size_t last = cp437.find_last_not_of(Padding);
  AppendUtf8(out, last == std::string_view::npos ? std::string_view{} : cp437.substr(0, last + 1));
}

std::string Utf8Of(std::string_view cp437) { return Cp437ToUtf8(cp437); }
