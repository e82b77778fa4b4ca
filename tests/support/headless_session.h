// Helpers for screen tests on the headless platform.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "headless_platform.h"
#include "screen/screen.h"

namespace calvo {

// A test fixture with a fresh headless platform, screen and shared state.
class ScreenTest : public ::testing::Test {
 protected:
  HeadlessSession session;
  HeadlessPlatform& platform = session.platform();
};

// How a failed expectation shows a key: 'c' for a character, F(scan) for an
// extended key.
void PrintTo(const KeyEvent& key, std::ostream* out);

// Expects the text at (row, column) and, when given, its colours.
::testing::AssertionResult TextAt(int row, int column, const std::string& text);
::testing::AssertionResult ColorsAt(int row, int column, int length, int foreground, int background);
// The same with the colours by name: ColorsAt(9, 5, 3, PcColor::Yellow, PcColor::Blue).
::testing::AssertionResult ColorsAt(int row, int column, int length, Foreground foreground, PcColor background);

}  // namespace calvo
