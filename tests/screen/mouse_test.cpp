// The mouse layer over the terminal's mouse reporting.
#include <gtest/gtest.h>

#include "headless_session.h"
#include "platform/mouse_driver.h"
#include "screen/mouse.h"

namespace calvo {

namespace {

using MouseTest = ScreenTest;

TEST_F(MouseTest, WithoutAMouseEveryRoutineIsANoOperation) {
  platform.SetMousePresent(false);
  MouseReset();
  EXPECT_FALSE(MousePresent);
  platform.MouseAt(11, 30, true, true);
  // The buttons start at 5 so that the zeros checked below must come from MouseStatus itself, even
  // though the platform reports both as pressed.
  int row = 7, column = 9, left = 5, right = 5;
  MouseShow();
  MouseStatus(row, column, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  EXPECT_FALSE(MousePointerShown());
}

// A driver is there, but a zero answer to the reset leaves MousePresent false, and the press and
// the show after it have no effect.
TEST_F(MouseTest, ADriverThatAnswersTheResetWithZeroCountsAsAbsent) {
  platform.SetMouseDriverBroken(true);
  MouseReset();
  EXPECT_FALSE(MousePresent);
  platform.MouseAt(11, 30, true);
  MouseShow();
  int row = 0, column = 0, left = 0, right = 0;
  MouseStatus(row, column, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(MousePointerShown());
}

// The cell is pixel / 8 + 1 with halves rounded to the even number. Pixel 3 gives 1.375 and so 1,
// pixel 5 gives 1.625 and so 2. Cells therefore change near the middle of eight pixels, not at
// their edge.
TEST(MousePixelToCellTest, AddsOneThenRoundsHalfToEven) {
  struct Case {
    int pixel, cell;
  } cases[] = {{0, 1},  {8, 2}, {192, 25}, {624, 79}, {4, 2},  // 1.5 goes up to 2
               {12, 2},                                        // 2.5 goes down to 2
               {20, 4},                                        // 3.5 goes up to 4
               {3, 1},  {5, 2}};
  for (const Case& c : cases) EXPECT_EQ(MousePixelToCell(c.pixel), c.cell) << c.pixel;
}

TEST_F(MouseTest, ReportsCellsAndButtonsWithinTheRange) {
  MouseReset();
  ASSERT_TRUE(MousePresent);
  // The right limit is 79, so a pointer at column 80 is reported at 79. A pressed button reads as
  // -1, not 1, which matters to code that compares with 1.
  MouseRange({.left = 1, .top = 1, .right = 79, .bottom = 25});
  struct Case {
    int row, column;
    bool left, right;
    int wantRow, wantColumn, wantLeft, wantRight;
  } cases[] = {
      {1, 1, false, false, 1, 1, 0, 0},
      {25, 79, true, false, 25, 79, -1, 0},
      {25, 80, false, true, 25, 79, 0, -1},  // never column 80
      {12, 40, true, true, 12, 40, -1, -1},
  };
  for (const Case& c : cases) {
    platform.MouseAt(c.row, c.column, c.left, c.right);
    int row = 0, column = 0, left = 0, right = 0;
    MouseStatus(row, column, left, right);
    EXPECT_EQ(row, c.wantRow);
    EXPECT_EQ(column, c.wantColumn);
    EXPECT_EQ(left, c.wantLeft);
    EXPECT_EQ(right, c.wantRight);
  }
}

TEST_F(MouseTest, PointerIsHiddenAfterResetAndShownOnlyByMouseShow) {
  MouseReset();
  EXPECT_FALSE(MousePointerShown());
  MouseShow();
  // Two shows followed by a single hide leave the pointer hidden, so shows are not added up.
  MouseShow();
  EXPECT_TRUE(MousePointerShown());
  MouseHide();
  EXPECT_FALSE(MousePointerShown());
}

}  // namespace

}  // namespace calvo
