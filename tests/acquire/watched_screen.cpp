#include "watched_screen.h"

#include "platform/platform.h"
#include "screen/screen.h"
#include "support/headless_session.h"

namespace {

std::vector<std::string> FrameRows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= ScreenRows; ++r) rows.push_back(ScreenRowText(r));
  return rows;
}

}  // namespace

std::string BoxText(const std::string& rowText) {
  const char side = static_cast<char>(0xBA);
  std::size_t first = rowText.find(side);
  std::size_t last = rowText.rfind(side);
  if (first == std::string::npos || last == first) return "";
  std::string inside = rowText.substr(first + 1, last - first - 1);
  std::size_t from = inside.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return inside.substr(from, inside.find_last_not_of(' ') - from + 1);
}

void WatchingPlatform::Present(const ScreenState& screen, bool pointerShown) {
  HeadlessPlatform::Present(screen, pointerShown);
  std::vector<std::string> rows = FrameRows();
  if (frames.empty() || frames.back() != rows) frames.push_back(rows);
  if (bellRang_) {
    alerts.push_back(BoxText(rows[20]));
    bellRang_ = false;
  }
}

void WatchingPlatform::Bell() {
  HeadlessPlatform::Bell();
  bellRang_ = true;
}

bool WatchingPlatform::Showed(const std::string& text, int row) const {
  for (const auto& frame : frames) {
    for (int r = 1; r <= ScreenRows; ++r) {
      if (row != 0 && r != row) continue;
      if (frame[static_cast<std::size_t>(r - 1)].find(text) != std::string::npos) return true;
    }
  }
  return false;
}

AcquireTest::AcquireTest() { ThePlatform = &platform; }

AcquireTest::~AcquireTest() { ThePlatform = &session.platform(); }
