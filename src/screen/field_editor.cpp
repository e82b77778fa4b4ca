#include "screen/field_editor.h"

#include <string>
#include <string_view>
#include <utility>

#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace calvo {

namespace {

constexpr char CursorBlock = static_cast<char>(0xDB);

// Writes the part of text that fits on the row: the cursor of a field that
// ends in column 80 stands outside the screen and must not wrap.
void PutAt(int row, int column, std::string_view text, int foreground, int background) {
  if (column < 1 || column > ScreenColumns) return;
  WriteAt(row, column, text.substr(0, static_cast<std::size_t>(ScreenColumns - column + 1)),
          foreground, background);
}

// The blinking block, followed by a blank when it moves back over a cell.
void PutCursor(int row, int column, std::string_view text, int foreground, int background) {
  PutAt(row, column, text, foreground + 16, background);
  SetColors(foreground, background);
}

bool Accepted(const std::string& key) {
  if (key.size() != 1) return false;
  unsigned char code = static_cast<unsigned char>(key[0]);
  return code >= 32 && code <= 122;
}

}  // namespace

std::string EditField(int row, int column, int width, int foreground, int background,
                      std::string initial) {
  std::string text = std::move(initial);
  PutAt(row, column, std::string(width > 0 ? static_cast<std::size_t>(width) : 0, ' '), foreground,
        background);
  PutAt(row, column, text, foreground, background);
  int c = column + static_cast<int>(text.size());
  PutCursor(row, c, std::string(1, CursorBlock), foreground, background);
  MouseHide();

  const std::string up = ExtendedKey(ScanUp);
  for (;;) {
    std::string key = UpperKey();
    ShowClock();
    if (key.empty()) continue;
    if (key == std::string(1, KeyEnter) || key == std::string(1, KeyEscape)) {
      PutAt(row, c, " ", foreground, background);
      return text;
    }
    if (key == up) {
      PutAt(row, c, " ", foreground, background);
      return text + "^";
    }
    if (key == std::string(1, KeyBackspace)) {
      if (!text.empty()) {
        text.pop_back();
        --c;
        PutCursor(row, c, std::string(1, CursorBlock) + " ", foreground, background);
      }
    } else if (Accepted(key)) {
      text += key;
      PutAt(row, c, key, foreground, background);
      if (static_cast<int>(text.size()) < width)
        PutCursor(row, c + 1, std::string(1, CursorBlock), foreground, background);
      ++c;
    }
    // Every other key is ignored, but it still ends a field already full.
    if (static_cast<int>(text.size()) >= width) return text;
  }
}

}  // namespace calvo
