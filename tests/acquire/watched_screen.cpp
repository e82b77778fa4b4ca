/*
 * Copies each presented screen into rows of text, so that a test can ask about screens long since
 * drawn over. Bell only sets a flag, and the next Present takes the message from the box on row
 * 21; a bell with no screen after it therefore leaves no alert.
 */
#include "watched_screen.h"

#include "screen/screen.h"

namespace calvo {

namespace {

std::vector<std::string> FrameRows(const ScreenCells& screen) {
  std::vector<std::string> rows;
  for (const auto& cells : screen.cells) {
    std::string text;
    for (const Cell& cell : cells) text += static_cast<char>(cell.ch);
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace

std::string BoxText(const std::string& rowText) {
  // 0xBA is the double vertical line of the PC character set.
  const char side = static_cast<char>(0xBA);
  std::size_t first = rowText.find(side);
  std::size_t last = rowText.rfind(side);
  // A single side is no box. With sides at 3 and 10 the inside is 10 - 3 - 1 = 6 characters, from
  // 4 to 9.
  if (first == std::string::npos || last == first) return "";
  std::string inside = rowText.substr(first + 1, last - first - 1);
  std::size_t from = inside.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return inside.substr(from, inside.find_last_not_of(' ') - from + 1);
}

std::string Trimmed(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? "" : std::string(text.substr(0, last + 1));
}

void ScreenWatcher::Present(const ScreenCells& screen, bool pointerShown) {
  inner_.Present(screen, pointerShown);
  std::vector<std::string> rows = FrameRows(screen);
  if (bellRang_) {
    // Index 20 is row 21. Several bells before one screen give a single alert.
    alerts.push_back(BoxText(rows[20]));
    bellRang_ = false;
  }
  if (frames.empty() || frames.back() != rows) frames.push_back(std::move(rows));
  // The hook runs last, when this screen and its alert are already recorded.
  if (onPresent) onPresent();
}

void ScreenWatcher::Bell() {
  inner_.Bell();
  bellRang_ = true;
}

bool ScreenWatcher::Showed(std::string_view text, int row) const {
  for (const auto& frame : frames) {
    for (int r = 1; r <= ScreenRows; ++r) {
      if (row != 0 && r != row) continue;
      if (frame[static_cast<std::size_t>(r - 1)].find(text) != std::string::npos) return true;
    }
  }
  return false;
}

bool ScreenWatcher::ShowedAt(int row, int column, std::string_view text) const {
  // Columns count from 1, so column 1 is offset 0; text that would run past the end of the row
  // does not match.
  auto at = static_cast<std::size_t>(column - 1);
  for (const auto& frame : frames)
    if (frame[static_cast<std::size_t>(row - 1)].compare(at, text.size(), text) == 0) return true;
  return false;
}

}  // namespace calvo
