// A headless platform that remembers what the screen showed while the
// program ran: every distinct frame, and the message of every box that rang
// the bell. Message boxes blank themselves or get drawn over, so the end
// state alone cannot show them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

class WatchingPlatform : public HeadlessPlatform {
 public:
  void Present(const ScreenState& screen, bool pointerShown) override;
  void Bell() override;

  // The text inside the box on row 21 of each frame presented after a bell.
  std::vector<std::string> alerts;
  // Every frame that differed from the one before, as 25 rows of text.
  std::vector<std::vector<std::string>> frames;

  // Whether some frame showed text on row (any column when column is 0).
  bool Showed(const std::string& text, int row = 0) const;

 private:
  bool bellRang_ = false;
};

// A fresh screen and shared state with the watching platform installed.
class AcquireTest : public ::testing::Test {
 protected:
  AcquireTest();
  ~AcquireTest() override;

  HeadlessSession session;
  WatchingPlatform platform;
};

// The text between the double-line sides of a box on the row, trimmed.
std::string BoxText(const std::string& rowText);
