// The search screen driven by keys and clicks: the prompt, the three
// buttons, the live count, the two no-match messages, the match limit and
// the header of long search texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/records.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/search_scan.h"
#include "search/search_test_support.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

constexpr const char* DiskNoMatch = "NO MATCHES WERE FOUND!!!";
constexpr const char* FileNoMatch = "NO MATCHES WERE FOUND!!";

// On the screen as the search screen left it.
void ExpectPanelBlanked(SearchTest& test) {
  test.ShowLastScreen();
  for (int row = 8; row <= 15; ++row) {
    EXPECT_TRUE(TextAt(row, 1, std::string(80, ' '))) << row;
    EXPECT_TRUE(ColorsAt(row, 1, 80, 0, 1)) << row;
  }
}

class SearchScreenTest : public SearchTest {};

TEST_F(SearchScreenTest, PromptIsDrawnAsLaidOut) {
  Type("\r");
  RunSearch();
  ASSERT_TRUE(ShowFrameWith(10, 18, "SEARCH FOR ?"));
  struct Cell {
    int row, column;
    std::string text;
    int foreground, background;
  };
  const Cell cells[] = {
      {8, 3, "\xDA\xC4", 15, 7},           {14, 78, "\xD9", 0, 7}, {9, 21, "ENTER", 0, 7},
      {10, 18, "SEARCH FOR ?", 0, 7},      {11, 5, "\xDA", 15, 7}, {13, 40, "\xD9", 0, 7},
      {12, 7, std::string(33, ' '), 0, 0},  // the cursor block is on column 6
  };
  for (const Cell& c : cells) {
    EXPECT_TRUE(TextAt(c.row, c.column, c.text)) << c.row << "," << c.column;
    EXPECT_EQ(BackgroundAt(c.row, c.column), c.background) << c.row << "," << c.column;
  }
  EXPECT_TRUE(ColorsAt(9, 21, 5, 0, 7));
}

// ENTER or ESC on the empty field: back to the menu, the panel blanked.
TEST_F(SearchScreenTest, EmptyTextGoesBackToTheMenu) {
  for (const char* key : {"\r", "\x1b"}) {
    SCOPED_TRACE(key[0] == '\r' ? "ENTER" : "ESC");
    CurrentDiskNo = "00007";
    Type(key);
    RunSearch();
    EXPECT_EQ(CurrentDiskNo, "");
    ExpectPanelBlanked(*this);
    EXPECT_EQ(platform.bells, 0);
  }
}

TEST_F(SearchScreenTest, WithoutACatalogueOnlyTheOpenDialogIsShown) {
  DatabaseName.clear();
  Type("\r");  // no name typed at the Open dialog
  RunSearch();
  EXPECT_TRUE(Seen("Enter Database Name To Open"));
  EXPECT_FALSE(Seen("SEARCH FOR ?"));
}

TEST_F(SearchScreenTest, ButtonsAreDrawnAndPressed) {
  Type("abc\r");
  Choose('m');
  RunSearch();
  ASSERT_TRUE(ShowFrameWith(12, 43, " <D>ISK"));
  struct Label {
    int row, column;
    const char* text;
    int hotColumn;  // 0: none
  };
  const Label labels[] = {
      {10, 43, " SEARCH", 0}, {11, 43, "  FOR", 0},    {12, 43, " <D>ISK", 45}, {10, 55, " SEARCH", 0},
      {11, 55, "  FOR", 0},   {12, 55, " <F>ILE", 57}, {11, 68, "<M>AIN", 69},  {12, 68, " MENU", 0},
      {9, 42, "\xC9", 0},     {13, 52, "\xBC", 0},     {9, 54, "\xC9", 0},      {10, 66, "\xC9", 0},
  };
  for (const Label& l : labels) {
    EXPECT_TRUE(TextAt(l.row, l.column, l.text)) << l.text;
    if (l.hotColumn != 0) {
      EXPECT_TRUE(ColorsAt(l.row, l.hotColumn, 1, 15, 7)) << l.text;
    }
  }
  EXPECT_TRUE(ColorsAt(11, 68, 1, 0, 7));
  EXPECT_TRUE(TextAt(12, 6, "ABC"));  // the text typed stays in its field
  // Pressed: the box sunken, its texts one column to the right.
  ASSERT_TRUE(ShowFrameWith(11, 69, "<M>AIN"));
  EXPECT_TRUE(TextAt(12, 69, " MENU"));
  EXPECT_EQ(ForegroundAt(10, 66), 0);  // the dark edge on top when sunken
  EXPECT_GE(ShownFor(11, 69, "<M>AIN"), 900);
  ExpectPanelBlanked(*this);
}

// Every way to choose, and where each choice leads on an empty catalogue.
enum class Leads { ToDiskSearch, ToFileSearch, ToMenu };
struct Way {
  const char* what;
  char key;         // 0: a click
  int row, column;  // of the click
  Leads leads;
};

class ChoiceTest : public SearchTest, public ::testing::WithParamInterface<Way> {};

TEST_P(ChoiceTest, LeadsWhereTheButtonSays) {
  const Way& way = GetParam();
  Type("x\r");
  if (way.key != 0)
    Choose(way.key, 0);
  else
    Click(way.row, way.column);
  if (way.leads == Leads::ToFileSearch) {
    Seconds(5);
    Type("\r");  // the prompt comes back
  }
  RunSearch();
  EXPECT_EQ(ShowFrameWith(21, 28, DiskNoMatch), way.leads == Leads::ToDiskSearch);
  EXPECT_EQ(ShowFrameWith(20, 28, std::string(FileNoMatch) + " "), way.leads == Leads::ToFileSearch);
  EXPECT_EQ(platform.bells, way.leads == Leads::ToMenu ? 0 : 1);
  EXPECT_TRUE(platform.ScriptDone());
}

const Way Ways[] = {
    {"d", 'd', 0, 0, Leads::ToDiskSearch},
    {"D", 'D', 0, 0, Leads::ToDiskSearch},
    {"ClickDiskTopLeft", 0, 10, 43, Leads::ToDiskSearch},
    {"ClickDiskBottomRight", 0, 12, 51, Leads::ToDiskSearch},
    {"f", 'f', 0, 0, Leads::ToFileSearch},
    {"F", 'F', 0, 0, Leads::ToFileSearch},
    {"ClickFileTopLeft", 0, 10, 55, Leads::ToFileSearch},
    {"ClickFileBottomRight", 0, 12, 63, Leads::ToFileSearch},
    {"m", 'm', 0, 0, Leads::ToMenu},
    {"M", 'M', 0, 0, Leads::ToMenu},
    {"ClickMainMenuTopLeft", 0, 11, 67, Leads::ToMenu},
    {"ClickMainMenuBottomRight", 0, 12, 75, Leads::ToMenu},
};
INSTANTIATE_TEST_SUITE_P(Buttons, ChoiceTest, ::testing::ValuesIn(Ways), [](const ::testing::TestParamInfo<Way>& row) {
  return std::string(row.param.what) + (row.param.key >= 'a' ? "Lower" : "");
});

// ESC, other keys and clicks on the borders or beside the buttons do
// nothing; only a button leaves the wait.
TEST_F(SearchScreenTest, OtherKeysAndClicksAreIgnored) {
  Type("x\r");
  Type("\x1b\rqz1\x18");
  for (auto [row, column] : {std::pair{9, 47}, {13, 47}, {11, 42}, {11, 52}, {10, 67}, {13, 70}, {11, 30}}) {
    Click(row, column);
  }
  Seconds(2);
  Choose('m');
  RunSearch();
  EXPECT_FALSE(Seen("SEARCHING FOR [", 9));
  EXPECT_FALSE(ShowFrameWith(12, 44, " <D>ISK"));
  EXPECT_FALSE(ShowFrameWith(12, 56, " <F>ILE"));
  EXPECT_EQ(platform.bells, 0);
}

TEST_F(SearchScreenTest, DiskSearchCountsItsMatchesAsTheyAreFound) {
  WriteDisks({DiskBytes(1, "FIRST HIT"), DiskBytes(2, "MISS"), DiskBytes(3, "SECOND HIT"), DiskBytes(4, "THIRD HIT")});
  Search("hit", 'd');
  Seconds(1);
  platform.Key(KeyEscape);  // from the record browser, to the menu
  RunSearch();
  ASSERT_TRUE(ShowFrameWith(9, 15, "SEARCHING FOR [ HIT ]    PRESS <ESC> KEY TO EXIT!!"));
  EXPECT_TRUE(ColorsAt(9, 15, 50, 0, 7));
  EXPECT_TRUE(TextAt(11, 6, " FOUND"));
  EXPECT_TRUE(TextAt(10, 5, "\xDA"));
  EXPECT_TRUE(TextAt(13, 13, "\xD9"));
  // The count grows one by one, in white on black.
  long long last = -1;
  for (const char* count : {" 1   ", " 2   ", " 3   "}) {
    ASSERT_TRUE(ShowFrameWith(12, 7, count)) << count;
    EXPECT_TRUE(ColorsAt(12, 8, 1, 15, 0));
    long long at = 0;
    for (const auto& s : platform.snapshots)
      if (s.screen.cells[11][7].ch == count[1]) {
        at = &s - platform.snapshots.data();
        break;
      }
    EXPECT_GT(at, last) << count;
    last = at;
  }
  EXPECT_TRUE(ShowFrameWith(20, 15, "FIRST HIT"));  // the first match browsed
  ExpectPanelBlanked(*this);
}

TEST_F(SearchScreenTest, DiskSearchWithoutMatchesGoesToTheMenu) {
  WriteDisks({DiskBytes(1, "ALPHA")});
  Search("omega", 'd');
  RunSearch();
  ASSERT_TRUE(ShowFrameWith(21, 28, DiskNoMatch));
  EXPECT_TRUE(ColorsAt(21, 28, 24, 15, 4));
  EXPECT_TRUE(TextAt(20, 20, "\xC9"));
  EXPECT_TRUE(TextAt(22, 60, "\xBC"));
  EXPECT_EQ(platform.bells, 1);
  long long shown = ShownFor(21, 28, DiskNoMatch);
  EXPECT_GE(shown, 2000);
  EXPECT_LE(shown, 3100);
  EXPECT_TRUE(platform.ScriptDone());
  ExpectPanelBlanked(*this);
  for (int row = 20; row <= 23; ++row) EXPECT_TRUE(TextAt(row, 1, std::string(80, ' '))) << row;
}

TEST_F(SearchScreenTest, FileSearchWithoutMatchesAsksAgain) {
  WriteFiles({FileBytes("GAME.EXE", 1)});
  Search("word", 'f');
  Seconds(4);
  Type("\r");
  RunSearch();
  ASSERT_TRUE(ShowFrameWith(20, 28, std::string(FileNoMatch) + " "));
  EXPECT_TRUE(ColorsAt(20, 28, 23, 15, 4));
  EXPECT_TRUE(TextAt(19, 20, "\xC9"));
  EXPECT_EQ(platform.bells, 1);
  EXPECT_GE(ShownFor(20, 28, FileNoMatch), 2000);
  // The prompt again, empty; ENTER there went back to the menu.
  int prompts = 0;
  bool wasShown = false;
  for (const auto& s : platform.snapshots) {
    bool shown = s.screen.cells[9][17].ch == 'S' && s.screen.cells[9][28].ch == '?';
    if (shown && !wasShown) ++prompts;
    wasShown = shown;
  }
  EXPECT_EQ(prompts, 2);
  ExpectPanelBlanked(*this);
}

TEST_F(SearchScreenTest, FileSearchListsItsMatchesInTheViewer) {
  std::vector<std::string> files = {FileBytes("GAME.EXE", 12), FileBytes("README.TXT", 12), RemovedFileBytes(),
                                    FileBytes("GAMES.DAT", 3)};
  WriteFiles(files);
  Search("game", 'f');
  Seconds(1);
  platform.Key(KeyEscape);
  Search("del", 'f');
  Seconds(1);
  platform.Key(KeyEscape);
  Type("\r");
  RunSearch();
  ASSERT_TRUE(ShowFrameWith(20, 30, "SEARCHING FOR FILES!!"));
  EXPECT_TRUE(ColorsAt(20, 30, 21, 0, 7));
  ASSERT_TRUE(ShowFrameWith(16, 5, FileMatchText(files[0])));
  EXPECT_TRUE(TextAt(16, 5, files[0].substr(0, 58) + " DISK # 12    "));
  EXPECT_TRUE(TextAt(17, 5, FileMatchText(files[3])));
  EXPECT_TRUE(TextAt(18, 4, std::string(74, ' ')));
  EXPECT_TRUE(TextAt(12, 7, " 2"));
  EXPECT_TRUE(TextAt(25, 28, "TO EXIT PRESS <ESC> KEY!!"));
  // A removed file record is listed like any other.
  ASSERT_TRUE(ShowFrameWith(16, 5, "DELETED" + std::string(51, ' ') + " DISK #" + std::string(7, ' ')));
  EXPECT_TRUE(TextAt(17, 4, std::string(74, ' ')));
  ShowLastScreen();
  for (int row = 15; row <= 25; ++row) EXPECT_TRUE(ColorsAt(row, 1, 80, 0, 1)) << row;
}

// 999 matches are shown; the 1000th stops the search and drops them all.
struct LimitCase {
  const char* what;
  char how;
  int matches;
  bool limited;
  int seconds;
};

class MatchLimitTest : public SearchTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MatchLimitTest, StopsAtTheThousandth) {
  const LimitCase& c = GetParam();
  std::vector<std::string> records;
  for (int n = 1; n <= c.matches + 1; ++n) {
    bool hit = n <= c.matches;
    if (c.how == 'd')
      records.push_back(DiskBytes(n, hit ? "HIT" : "MISS"));
    else
      records.push_back(FileBytes(hit ? "HIT.TXT" : "MISS.TXT", 1));
  }
  if (c.how == 'd')
    WriteDisks(records);
  else
    WriteFiles(records);
  Search("hit", c.how);
  Seconds(c.seconds + 1);
  if (!c.limited) platform.Key(KeyEscape);
  if (c.how == 'f' || c.limited) Type("\r");
  RunSearch();
  EXPECT_TRUE(platform.ScriptDone());
  if (!c.limited) {
    EXPECT_TRUE(ShowFrameWith(12, 7, " 999 "));
    EXPECT_FALSE(Seen("MORE THAN 1000 MATCHES FOUND!!"));
    EXPECT_EQ(platform.bells, 0);
    return;
  }
  ASSERT_TRUE(ShowFrameWith(20, 25, "MORE THAN 1000 MATCHES FOUND!!"));
  EXPECT_TRUE(TextAt(21, 23, "PLEASE TRY ANOTHER SEARCH STRING!!"));
  EXPECT_TRUE(ColorsAt(20, 25, 30, 15, 4));
  EXPECT_TRUE(TextAt(19, 20, "\xC9"));
  EXPECT_TRUE(TextAt(22, 60, "\xBC"));
  EXPECT_TRUE(TextAt(12, 7, " 1000"));
  EXPECT_EQ(platform.bells, 1);
  long long shown = ShownFor(20, 25, "MORE THAN 1000 MATCHES FOUND!!");
  EXPECT_GE(shown, (c.seconds - 1) * 1000);
  EXPECT_LE(shown, c.seconds * 1000 + 100);
  EXPECT_FALSE(Seen("DISK NAME:"));           // nothing browsed
  EXPECT_FALSE(Seen("TO EXIT PRESS <ESC>"));  // nothing listed
  ShowLastScreen();
  for (int row = 19; row <= 23; ++row) EXPECT_TRUE(TextAt(row, 1, std::string(80, ' '))) << row;
}

const LimitCase LimitCases[] = {
    {"Disks999", 'd', 999, false, 0},
    {"Disks1000", 'd', 1000, true, 3},
    {"Files999", 'f', 999, false, 0},
    {"Files1000", 'f', 1000, true, 5},
};
INSTANTIATE_TEST_SUITE_P(Searches, MatchLimitTest, ::testing::ValuesIn(LimitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& row) { return std::string(row.param.what); });

// The header is 47 characters and the search text: from 32 characters on
// it does not fit the centring, and at 34 it would be longer than a row.
// It stays on row 9 with the whole text.
TEST_F(SearchScreenTest, HeaderOfLongTextsStaysOnItsRow) {
  struct Case {
    int length;
    int column;
    int gap;
  };
  const Case cases[] = {{3, 15, 4}, {30, 2, 4}, {31, 1, 4}, {32, 1, 4}, {33, 1, 4}, {34, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    platform.snapshots.clear();
    std::string text = std::string(static_cast<std::size_t>(c.length) - 1, 'A') + "Z";
    Search(text, 'f');
    Seconds(4);
    Type("\r");
    RunSearch();
    std::string header = "SEARCHING FOR [ " + text + " ]" + std::string(static_cast<std::size_t>(c.gap), ' ') +
                         "PRESS <ESC> KEY TO EXIT!!";
    ASSERT_LE(header.size(), 80u);
    ASSERT_TRUE(ShowFrameWith(9, c.column, header));
    // Nothing spilled onto row 10, whose ends lie outside the panel.
    EXPECT_TRUE(TextAt(10, 1, "  "));
    EXPECT_NE(BackgroundAt(10, 1), 7);
    EXPECT_NE(BackgroundAt(10, 2), 7);
  }
}

}  // namespace

}  // namespace calvo
