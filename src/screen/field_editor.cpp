#include "screen/field_editor.h"

#include <optional>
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
void PutAt(int row, int column, std::string_view text, Foreground foreground, PcColor background) {
  if (column < 1 || column > ScreenColumns) return;
  WriteAt(row, column, text.substr(0, static_cast<std::size_t>(ScreenColumns - column + 1)), foreground, background);
}

// The blinking block, followed by a blank when it moves back over a cell.
void PutCursor(int row, int column, std::string_view text, PcColor foreground, PcColor background) {
  PutAt(row, column, text, Blinking(foreground), background);
  SetColors(foreground, background);
}

// The keys that end a field before it is full.
std::optional<FieldEnd> EndOf(KeyEvent key) {
  if (key.Is(KeyEnter)) return FieldEnd::Enter;
  if (key.Is(KeyEscape)) return FieldEnd::Escape;
  if (key.IsExtended(ScanUp)) return FieldEnd::Up;
  return std::nullopt;
}

bool Accepted(KeyEvent key) { return !key.IsExtended() && key.code >= 32 && key.code <= 122; }

}  // namespace

EditedField EditField(int row, int column, int width, PcColor foreground, PcColor background, std::string initial) {
  std::string text = std::move(initial);
  PutAt(row, column, std::string(width > 0 ? static_cast<std::size_t>(width) : 0, ' '), foreground, background);
  PutAt(row, column, text, foreground, background);
  int c = column + static_cast<int>(text.size());
  PutCursor(row, c, std::string(1, CursorBlock), foreground, background);
  MouseHide();

  for (;;) {
    std::optional<KeyEvent> key = UpperKey();
    ShowClock();
    if (!key) continue;
    if (std::optional<FieldEnd> end = EndOf(*key)) {
      PutAt(row, c, " ", foreground, background);
      return EditedField{std::move(text), *end};
    }
    if (key->Is(KeyBackspace)) {
      if (!text.empty()) {
        text.pop_back();
        --c;
        PutCursor(row, c, std::string(1, CursorBlock) + " ", foreground, background);
      }
    } else if (Accepted(*key)) {
      const std::string typed(1, key->Character());
      text += typed;
      PutAt(row, c, typed, foreground, background);
      if (static_cast<int>(text.size()) < width)
        PutCursor(row, c + 1, std::string(1, CursorBlock), foreground, background);
      ++c;
    }
    // Every other key is ignored, but it still ends a field already full.
    if (static_cast<int>(text.size()) >= width) return EditedField{std::move(text), FieldEnd::Full};
  }
}

}  // namespace calvo
