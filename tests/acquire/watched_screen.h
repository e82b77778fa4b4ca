// A watch on every screen the program shows while a test runs: every
// distinct frame, and the message of every box that rang the bell. Message
// boxes blank themselves or get drawn over, so the end state alone cannot
// show them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/headless_session.h"

namespace calvo {

// Passes everything on to the platform it wraps and remembers what it was
// asked to show.
class ScreenWatcher : public Platform {
 public:
  explicit ScreenWatcher(Platform& inner) : inner_(inner) {}
  void Present(const ScreenCells& screen, bool pointerShown) override;
  void WaitForInput(int timeoutMs) override { inner_.WaitForInput(timeoutMs); }
  bool NextKey(KeyEvent& key) override { return inner_.NextKey(key); }
  bool HasMouse() override { return inner_.HasMouse(); }
  MouseReading Mouse() override { return inner_.Mouse(); }
  ClockReading Now() override { return inner_.Now(); }
  void Bell() override;

  // The text inside the box on row 21 of each frame presented after a bell.
  std::vector<std::string> alerts;
  // Every frame that differed from the one before, as 25 rows of text.
  std::vector<std::vector<std::string>> frames;

  // Whether some frame showed text on row (any row when row is 0).
  bool Showed(std::string_view text, int row = 0) const;
  // Whether some frame showed text starting at (row, column).
  bool ShowedAt(int row, int column, std::string_view text) const;

  // Called after every screen shown, to change the world mid-run (the
  // disk in the drive, the catalogue files) at a chosen moment.
  std::function<void()> onPresent;

 private:
  Platform& inner_;
  bool bellRang_ = false;
};

// A fresh headless screen and shared state, watched.
class AcquireTest : public ScreenTest {
 protected:
  AcquireTest() { ThePlatform = &watcher; }
  ~AcquireTest() override { ThePlatform = &platform; }

  bool Seen(std::string_view text) const { return watcher.Showed(text); }
  bool SeenAt(int row, int column, std::string_view text) const { return watcher.ShowedAt(row, column, text); }

  ScreenWatcher watcher{platform};
};

// The text between the double-line sides of a box on the row, trimmed.
std::string BoxText(const std::string& rowText);

// The text without its trailing blanks.
std::string Trimmed(std::string_view text);

}  // namespace calvo
