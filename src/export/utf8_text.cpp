#include "export/utf8_text.h"

#include <array>
#include <cstdint>

#include "platform/drives/cp437.h"

namespace {

// Each code's UTF-8 bytes (1 to 3) and their count, made once from the
// glyph table.
struct Utf8Table {
  std::array<std::array<char, 3>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
  Utf8Table() {
    for (int code = 0; code < 256; ++code) {
      char32_t cp = Cp437ToUnicode(static_cast<unsigned char>(code));
      auto& b = bytes[static_cast<std::size_t>(code)];
      auto& n = length[static_cast<std::size_t>(code)];
      if (cp < 0x80) {
        b[0] = static_cast<char>(cp);
        n = 1;
      } else if (cp < 0x800) {
        b[0] = static_cast<char>(0xC0 | (cp >> 6));
        b[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
      } else {  // the table holds nothing beyond the first plane
        b[0] = static_cast<char>(0xE0 | (cp >> 12));
        b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        b[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
      }
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

void AppendUtf8(std::string& out, std::string_view cp437) {
  const Utf8Table& table = Table();
  for (char c : cp437) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      out.push_back(c);
    } else {
      out.append(table.bytes[code].data(), table.length[code]);
    }
  }
}

void AppendUtf8Trimmed(std::string& out, std::string_view cp437) {
  // A zero byte shows blank too, so it counts as padding.
  constexpr std::string_view Padding(" \0", 2);
  std::size_t last = cp437.find_last_not_of(Padding);
  AppendUtf8(out, last == std::string_view::npos ? std::string_view{} : cp437.substr(0, last + 1));
}

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  AppendUtf8(out, cp437);
  return out;
}
