// Helpers for screen tests on the headless platform.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "headless_platform.h"

namespace calvo {

// A test fixture with a fresh headless platform, screen and shared state.
class ScreenTest : public ::testing::Test {
 protected:
  HeadlessSession session;
  HeadlessPlatform& platform = session.platform();
};

// Expects the text at (row, column) and, when given, its colours.
::testing::AssertionResult TextAt(int row, int column, const std::string& text);
::testing::AssertionResult ColorsAt(int row, int column, int length, int foreground,
                                    int background);

}  // namespace calvo
