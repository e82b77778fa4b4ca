// The file list viewer on its own: the page moves of the 20-line example,
// a list shorter than its page, and the keys it ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/search_test_support.h"
#include "search/view_list.h"

namespace calvo {

namespace {

std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines{"never shown"};
  for (int i = 1; i <= count; ++i) lines.push_back("LINE " + std::to_string(100 + i).substr(1));
  return lines;
}

class ViewListTest : public SearchTest {
 protected:
  // The file-search box: rows 16 to 23 inside, text from column 5.
  void View(const std::vector<std::string>& lines, std::int32_t count) {
    ASSERT_NO_THROW(ViewList({.frame = {3, 15, 78, 24}}, lines, count)) << Dump();
  }
  // The first line of the page on show and the row of the bar.
  static std::string TopLine() { return ScreenText(16, 5, 7); }
  static int BarRow() {
    for (int row = 16; row <= 23; ++row)
      if (BackgroundAt(row, 5) == 0 && ForegroundAt(row, 5) == 7) return row;
    return 0;
  }
};

TEST_F(ViewListTest, DrawsTheBoxTheLinesAndTheBottomLine) {
  std::vector<std::string> lines = Lines(3);
  platform.Key(KeyEscape);
  View(lines, 3);
  EXPECT_TRUE(TextAt(25, 28, "TO EXIT PRESS <ESC> KEY!!"));
  EXPECT_TRUE(ColorsAt(25, 28, 25, 14, 1));
  EXPECT_TRUE(TextAt(15, 3, "\xDA\xC4"));  // raised single-line box
  EXPECT_TRUE(TextAt(24, 78, "\xD9"));
  EXPECT_TRUE(TextAt(16, 5, "LINE 01"));
  EXPECT_TRUE(ColorsAt(16, 5, 7, 7, 0));  // the bar: grey on black
  EXPECT_TRUE(TextAt(17, 5, "LINE 02"));
  EXPECT_TRUE(ColorsAt(17, 5, 7, 0, 7));
  EXPECT_TRUE(TextAt(18, 5, "LINE 03"));
  for (int row = 19; row <= 23; ++row) {
    EXPECT_TRUE(TextAt(row, 4, std::string(74, ' '))) << row;
    EXPECT_EQ(BackgroundAt(row, 5), 7) << row;
  }
  EXPECT_EQ(lines, Lines(3));  // the list is not changed
}

// The 20 lines of the file-search results in the 8-row page.
TEST_F(ViewListTest, PagesThroughTwentyLines) {
  struct Step {
    unsigned char scan;
    const char* top;
    int barRow;
  };
  const Step steps[] = {
      {ScanPageDown, "LINE 09", 16}, {ScanPageDown, "LINE 13", 16}, {ScanPageDown, "LINE 13", 16},
      {ScanPageUp, "LINE 05", 16},   {ScanPageUp, "LINE 01", 16},   {ScanPageUp, "LINE 01", 16},
      {ScanUp, "LINE 01", 16},       {ScanDown, "LINE 01", 17},
  };
  std::vector<std::string> lines = Lines(20);
  for (const Step& step : steps) {
    platform.ExtendedKey(step.scan);
    platform.Wait(1000);
  }
  platform.Key(KeyEscape);
  View(lines, 20);
  // Each step's page is the frame shown a second after its key.
  ASSERT_FALSE(platform.snapshots.empty());
  long long start = platform.snapshots.front().atMilliseconds;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    long long at = start + static_cast<long long>(i + 1) * 1000 - 1;
    const HeadlessPlatform::Snapshot* shown = nullptr;
    for (const auto& s : platform.snapshots)
      if (s.atMilliseconds <= at) shown = &s;
    ASSERT_NE(shown, nullptr);
    static_cast<ScreenCells&>(Screen) = shown->screen;
    EXPECT_EQ(TopLine(), steps[i].top) << "step " << i;
    EXPECT_EQ(BarRow(), steps[i].barRow) << "step " << i;
  }
  EXPECT_TRUE(TextAt(23, 5, "LINE 08"));
}

TEST_F(ViewListTest, ListShorterThanThePageStaysPut) {
  std::vector<std::string> lines = Lines(3);
  for (int i = 0; i < 5; ++i) platform.ExtendedKey(ScanDown);
  platform.ExtendedKey(ScanPageDown);
  platform.ExtendedKey(ScanPageUp);
  platform.Key(KeyEscape);
  View(lines, 3);
  EXPECT_EQ(TopLine(), "LINE 01");
  EXPECT_EQ(BarRow(), 18);  // on the last line, not past it
  EXPECT_TRUE(TextAt(19, 4, std::string(74, ' ')));
}

// A count below the list's size: the lines past it are never drawn.
TEST_F(ViewListTest, OnlyTheCountIsShown) {
  std::vector<std::string> lines = Lines(12);
  platform.ExtendedKey(ScanPageDown);
  platform.Key(KeyEscape);
  View(lines, 2);
  EXPECT_TRUE(TextAt(17, 5, "LINE 02"));
  EXPECT_TRUE(TextAt(18, 4, std::string(74, ' ')));
}

TEST_F(ViewListTest, OnlyEscLeaves) {
  std::vector<std::string> lines = Lines(3);
  platform.Keys("\r");
  platform.Wait(3000);
  platform.Keys("q x");
  platform.Key(KeyBackspace);
  platform.ExtendedKey(ScanF1);
  // None of them leaves: the viewer waits on until the script runs out.
  EXPECT_THROW(ViewList({.frame = {3, 15, 78, 24}}, lines, 3), ScriptExhausted);
  EXPECT_TRUE(TextAt(16, 5, "LINE 01"));
}

}  // namespace

}  // namespace calvo
