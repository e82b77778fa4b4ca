// The list pager: the moves as a table, then the page drawn in its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_session.h"
#include "screen/keyboard.h"
#include "screen/kit.h"
#include "screen/list_pager.h"
#include "screen/screen.h"

namespace calvo {

namespace {

// A starting page and a move, then what MovePage should return and leave behind. Where moved is
// false, the expected numbers equal the starting ones: a refused move changes nothing.
struct MoveCase {
  const char* what;
  std::int32_t count, pageSize;
  ListPage from;  // count and pageSize are filled in from the case
  PageMove move;
  bool moved;
  std::int32_t top, bottom, highlight;
};

// The two zeros are count and pageSize. Such a page isn't ready for MovePage until the test has
// filled them in.
ListPage At(std::int32_t top, std::int32_t bottom, std::int32_t highlight) {
  return ListPage{0, 0, top, bottom, highlight};
}

// Elements count from 1, and bottom is top + pageSize - 1 even when the list is shorter, so 3
// entries in a page of 6 still give 1 to 6. PageDown adds a page but stops where the last page is
// full: from 7 with 13 entries, top would be 13 and becomes 13 - 6 + 1 = 8. PageUp stops at 1. A
// page move that succeeds puts the highlight on the new top row.
const MoveCase MoveCases[] = {
    // Up and Down within the page and at its ends.
    {"up within the page", 13, 6, At(1, 6, 3), PageMove::Up, true, 1, 6, 2},
    {"up on the first row of the first page", 13, 6, At(1, 6, 1), PageMove::Up, false, 1, 6, 1},
    {"up on the top row scrolls back one", 13, 6, At(4, 9, 4), PageMove::Up, true, 3, 8, 3},
    {"down within the page", 13, 6, At(1, 6, 3), PageMove::Down, true, 1, 6, 4},
    {"down on the bottom row scrolls on one", 13, 6, At(1, 6, 6), PageMove::Down, true, 2, 7, 7},
    {"down on the last element", 13, 6, At(8, 13, 13), PageMove::Down, false, 8, 13, 13},
    {"down stops at a short list's end", 3, 6, At(1, 6, 3), PageMove::Down, false, 1, 6, 3},
    // Paging, 13 entries in pages of 6, and 20 in pages of 8.
    {"pgdn to the next page", 13, 6, At(1, 6, 4), PageMove::PageDown, true, 7, 12, 7},
    {"pgdn to the last full page", 13, 6, At(7, 12, 9), PageMove::PageDown, true, 8, 13, 8},
    {"pgdn with the last shown", 13, 6, At(8, 13, 10), PageMove::PageDown, false, 8, 13, 10},
    {"pgup by a page", 13, 6, At(8, 13, 8), PageMove::PageUp, true, 2, 7, 2},
    {"pgup to the first page", 13, 6, At(2, 7, 5), PageMove::PageUp, true, 1, 6, 1},
    {"pgup on the first page", 13, 6, At(1, 6, 4), PageMove::PageUp, false, 1, 6, 4},
    {"pgdn on a short list", 3, 6, At(1, 6, 1), PageMove::PageDown, false, 1, 6, 1},
    {"pgdn 20 in 8: 9 to 16", 20, 8, At(1, 8, 1), PageMove::PageDown, true, 9, 16, 9},
    {"pgdn 20 in 8: 13 to 20", 20, 8, At(9, 16, 9), PageMove::PageDown, true, 13, 20, 13},
    {"pgup 20 in 8: 5 to 12", 20, 8, At(13, 20, 13), PageMove::PageUp, true, 5, 12, 5},
    {"pgup 20 in 8: 1 to 8", 20, 8, At(5, 12, 5), PageMove::PageUp, true, 1, 8, 1},
};

class PageMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PageMoveTest, MovesByTheRules) {
  const MoveCase& c = GetParam();
  // MovePage changes the page in place, so the constant case is copied first.
  ListPage page = c.from;
  page.count = c.count;
  page.pageSize = c.pageSize;
  EXPECT_EQ(MovePage(page, c.move), c.moved) << c.what;
  EXPECT_EQ(page.top, c.top) << c.what;
  EXPECT_EQ(page.bottom, c.bottom) << c.what;
  EXPECT_EQ(page.highlight, c.highlight) << c.what;
  // The span is checked apart from the table, so a case typed with a wrong top or bottom fails
  // too.
  EXPECT_EQ(page.bottom - page.top + 1, c.pageSize) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, PageMoveTest, ::testing::ValuesIn(MoveCases));

// Comparing the code alone would turn a typed H into a move up, so the kind of key has to be
// tested as well. Keys that move nothing give an empty result.
TEST(PageMoveForKey, OnlyTheFourExtendedKeysMove) {
  EXPECT_EQ(PageMoveForKey(KeyEvent::Extended(ScanUp)), PageMove::Up);
  EXPECT_EQ(PageMoveForKey(KeyEvent::Extended(ScanDown)), PageMove::Down);
  EXPECT_EQ(PageMoveForKey(KeyEvent::Extended(ScanPageUp)), PageMove::PageUp);
  EXPECT_EQ(PageMoveForKey(KeyEvent::Extended(ScanPageDown)), PageMove::PageDown);
  EXPECT_FALSE(PageMoveForKey(KeyEvent::Char('H')));  // the scan code of Up as a plain key
  EXPECT_FALSE(PageMoveForKey(KeyEvent::Extended(ScanHome)));
  EXPECT_FALSE(PageMoveForKey(KeyEvent::Char('\r')));
}

// The list counts from 1, so the vector holds count + 1 strings and lines[i] is entry i.
std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines(1);  // element 0 unused
  for (int i = 1; i <= count; ++i) lines.push_back("LINE " + std::to_string(i));
  return lines;
}

class ListPageTest : public ScreenTest {
 protected:
  // Between the edges at rows 16 and 23 lie six rows, which is the page size used below. The
  // inside runs from column 4 to 77, and text from column 5 leaves 73 places.
  const ListBox box{{3, 16, 78, 23}, PcColor::Black, PcColor::Grey};  // rows 17 to 22, text from column 5
  void DrawFrame() {
    BlankRows(8, 25, PcColor::Yellow, PcColor::Blue);
    DrawBox(box.frame, BoxMode::Raised, BoxShadow::Off, BoxStyle::Single);
  }
};

TEST_F(ListPageTest, ShortListFillsItsRowsAndLeavesTheRestBlank) {
  std::vector<std::string> lines = Lines(3);
  // The vector is longer than the list on purpose: drawing must stop at the page's count of 3, not
  // at the end of the vector, or this text would show on row 20.
  lines.push_back("NOT IN THE LIST");  // element 4 lies past the count
  DrawFrame();
  ListPage page = FirstPage(3, box.PageSize());
  DrawListPage(box, page, lines);
  EXPECT_TRUE(TextAt(17, 5, "LINE 1"));
  EXPECT_TRUE(ColorsAt(17, 5, 6, 7, 0));  // the bar: colours swapped
  EXPECT_TRUE(TextAt(18, 5, "LINE 2"));
  EXPECT_TRUE(ColorsAt(18, 5, 6, 0, 7));
  EXPECT_TRUE(TextAt(19, 5, "LINE 3"));
  // 74 blanks cover columns 4 to 77, the whole inside between the edges at 3 and 78.
  for (int row = 20; row <= 22; ++row) EXPECT_TRUE(TextAt(row, 4, std::string(74, ' '))) << row;
}

TEST_F(ListPageTest, TextsAreWrittenUnchanged) {
  // 72 letters and the bar make 73 characters, which end in column 77, the last one inside the
  // frame.
  std::vector<std::string> lines = {"", "A", std::string(72, 'W') + "|"};
  DrawFrame();
  DrawListPage(box, FirstPage(2, box.PageSize()), lines);
  EXPECT_TRUE(TextAt(17, 4, " A "));  // not padded to the box
  EXPECT_TRUE(TextAt(18, 5, std::string(72, 'W') + "|"));
}

TEST_F(ListPageTest, KeysMoveAndRedrawUntilAnExitKey) {
  std::vector<std::string> lines = Lines(13);
  DrawFrame();
  ListPage page = FirstPage(13, box.PageSize());
  DrawListPage(box, page, lines);
  // The page starts at 1 to 6. PageDown makes it 7 to 12 with the highlight on 7, and Down moves
  // the highlight to 8 without scrolling.
  platform.ExtendedKey(ScanPageDown);
  platform.ExtendedKey(ScanDown);
  platform.Keys("\rx");  // not exit keys here: ignored
  platform.ExtendedKey(ScanHome);
  platform.Wait(1500);
  platform.Key(KeyEscape);
  // The last argument lists the characters that end the loop, here Escape alone. The key that
  // ended it is returned, and the page keeps its new place for the caller.
  EXPECT_EQ(PageUntilKey(box, page, lines, "\x1b"), KeyEvent::Char(KeyEscape));
  EXPECT_EQ(page.top, 7);
  EXPECT_EQ(page.highlight, 8);
  // Entry 7 is on the first inside row, 17, so the highlighted entry 8 is on row 18 and entry 12
  // on row 22.
  EXPECT_TRUE(TextAt(17, 5, "LINE 7 "));
  EXPECT_TRUE(ColorsAt(18, 5, 6, 7, 0));
  EXPECT_TRUE(TextAt(22, 5, "LINE 12"));
}

}  // namespace

}  // namespace calvo
