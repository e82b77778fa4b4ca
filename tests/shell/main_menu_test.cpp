// The title banner, the main menu's keys, clicks and presses, and the exit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "headless_session.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "shell/program.h"

namespace calvo {

namespace {

struct ButtonCase {
  char key;
  int row;            // the label row
  const char* label;  // as drawn raised
  int labelColumn;
  int hotColumn;
  const char* pressed;  // as drawn sunken
  int pressedColumn;
  int pressedHotColumn;
  int seconds;
};

const ButtonCase Buttons[] = {
    {'O', 11, "<O>PEN FILE", 34, 35, " <O>PEN FILE", 34, 36, 1},
    {'A', 14, "<A>DD TO DATABASE", 32, 33, "   <A>DD TO DATABASE", 30, 34, 2},
    {'S', 17, "<S>EARCH FOR DISK", 32, 33, "   <S>EARCH FOR DISK", 30, 34, 2},
    {'P', 20, "<P>RINT DATABASE", 32, 33, "  <P>RINT DATABASE", 31, 34, 2},
    {'Q', 23, "<Q>UIT ", 36, 37, " <Q>UIT ", 36, 38, 2},
};

class MainMenuTest : public ScreenTest {
 protected:
  void SetUp() override { platform.recording = true; }

  // Runs the program to its end; the script must finish with a quit.
  void Run() { RunInteractive(); }

  // Shows the snapshot on screen so the dump helpers can read it.
  void Show(const HeadlessPlatform::Snapshot& snapshot) { static_cast<ScreenCells&>(Screen) = snapshot.screen; }

  // Fake times of the first snapshot in which the button is sunken and of
  // the first one after it in which it is raised again (the program sleeps
  // between changes of the seconds, so a press may be shown by few frames).
  std::optional<std::pair<long long, long long>> PressedSpan(const ButtonCase& b) {
    std::optional<std::pair<long long, long long>> span;
    for (const auto& s : platform.snapshots) {
      const Cell& corner = s.screen.cells[b.row - 2][21];
      bool sunken = corner.ch == 0xC9 && (corner.attr & 15) == 0;
      if (sunken && !span) span = std::make_pair(s.atMilliseconds, s.atMilliseconds);
      if (!sunken && span) {
        span->second = s.atMilliseconds;
        return span;
      }
    }
    // Still sunken in the last frame (Quit): the press lasted until the
    // program went on to its end.
    if (span) span->second = platform.ElapsedMilliseconds();
    return span;
  }

  const HeadlessPlatform::Snapshot* FirstSunken(const ButtonCase& b) {
    for (const auto& s : platform.snapshots) {
      const Cell& corner = s.screen.cells[b.row - 2][21];
      if (corner.ch == 0xC9 && (corner.attr & 15) == 0) return &s;
    }
    return nullptr;
  }

  // Script that cancels whatever the chosen screen asks first.
  void CancelScreen(char key) {
    if (key == 'O' || key == 'A' || key == 'S' || key == 'P') platform.Key(KeyEnter);
  }
};

TEST_F(MainMenuTest, DrawsBannerAndMenuAsLaidOut) {
  platform.SetClock(2026, 3, 7, 14, 5, 9);
  platform.Keys("q");
  Run();
  Show(platform.snapshots.front());
  EXPECT_TRUE(TextAt(2, 29, "Calvorenthe  Directory"));
  EXPECT_TRUE(ColorsAt(2, 29, 22, 0, 7));
  EXPECT_TRUE(TextAt(3, 7, "03-07-2026"));
  EXPECT_TRUE(TextAt(3, 65, "02:05:09pm"));
  EXPECT_TRUE(TextAt(2, 6, std::string(12, '\xDC')));
  EXPECT_TRUE(TextAt(3, 6, "\xDD"));
  EXPECT_TRUE(TextAt(3, 17, "\xDE"));
  EXPECT_TRUE(TextAt(4, 64, "\xDB\xDB\xDB\xDB\xDB\xDF\xDF\xDB\xDB\xDB\xDB\xDB"));
  EXPECT_TRUE(TextAt(6, 64, std::string(12, '\xDB')));
  for (int row = 3; row <= 6; ++row) EXPECT_TRUE(ColorsAt(row, 29, 22, 0, 7)) << row;
  EXPECT_TRUE(TextAt(1, 3, "\xDA"));
  EXPECT_TRUE(TextAt(7, 78, "\xD9"));
  EXPECT_TRUE(TextAt(9, 20, "\xDA"));
  EXPECT_TRUE(TextAt(25, 60, "\xD9"));
  EXPECT_TRUE(ColorsAt(25, 61, 2, 14, 1));  // no shadow: the frame reaches row 25
  for (const ButtonCase& b : Buttons) {
    EXPECT_TRUE(TextAt(b.row - 1, 22, "\xC9\xCD")) << b.key;
    EXPECT_TRUE(TextAt(b.row, b.labelColumn, b.label)) << b.key;
    EXPECT_TRUE(ColorsAt(b.row, b.labelColumn, 1, 0, 7)) << b.key;
    EXPECT_TRUE(ColorsAt(b.row, b.hotColumn, 1, 15, 7)) << b.key;
  }
}

TEST_F(MainMenuTest, EveryKeyInLowerCaseShowsItsPressForItsTime) {
  for (const ButtonCase& b : Buttons) {
    if (b.key == 'Q') continue;
    platform.Key(static_cast<unsigned char>(b.key + 32));
    platform.Wait(2500);
    CancelScreen(b.key);
  }
  platform.Keys("q");
  Run();
  for (const ButtonCase& b : Buttons) {
    const auto* pressed = FirstSunken(b);
    ASSERT_NE(pressed, nullptr) << b.key;
    Show(*pressed);
    EXPECT_TRUE(TextAt(b.row, b.pressedColumn, b.pressed)) << b.key;
    EXPECT_TRUE(ColorsAt(b.row, b.pressedHotColumn, 1, 15, 7)) << b.key;
    EXPECT_TRUE(ColorsAt(b.row - 1, 22, 1, 0, 7)) << b.key;  // sunken: dark top-left
    auto span = PressedSpan(b);
    long long shown = span->second - span->first;
    EXPECT_LE(shown, b.seconds * 1000) << b.key;
    EXPECT_GE(shown, (b.seconds - 1) * 1000 - 100) << b.key;
  }
}

TEST_F(MainMenuTest, KeyDuringThePressEndsItEarly) {
  platform.Keys("s");
  platform.Wait(200);
  platform.Keys("x");      // ends the two-second press
  platform.Key(KeyEnter);  // no catalogue for the search
  platform.Keys("q");
  Run();
  auto span = PressedSpan(Buttons[2]);
  ASSERT_TRUE(span);
  EXPECT_LT(span->second - span->first, 500);
}

TEST_F(MainMenuTest, OtherKeysAreIgnored) {
  platform.Key(3);                 // Ctrl-C
  platform.ExtendedKey(ScanDown);  // 0 + 'P' is not Print
  platform.ExtendedKey(ScanF1);
  platform.Keys("xz1\r\x1b");
  platform.Wait(1000);
  platform.Keys("q");
  Run();
  for (const ButtonCase& b : Buttons)
    if (b.key != 'Q') {
      EXPECT_EQ(FirstSunken(b), nullptr) << b.key;
    }
}

TEST_F(MainMenuTest, HeldLeftButtonOnAMiddleRowChoosesButEdgesDoNot) {
  struct Click {
    int row, column;
    bool chooses;
  } clicks[] = {{10, 30, false}, {12, 30, false}, {11, 22, false}, {11, 58, false}, {11, 23, true}, {11, 57, true}};
  for (const Click& c : clicks) {
    HeadlessSession fresh;
    HeadlessPlatform& p = fresh.platform();
    p.recording = true;
    p.MouseAt(c.row, c.column, true);
    p.Wait(300);
    p.MouseAt(c.row, c.column, false);
    p.Wait(1500);     // the press runs out
    p.Key(KeyEnter);  // answers the catalogue name if Open was chosen
    p.Keys("q");
    RunInteractive();
    bool pressed = false;
    for (const auto& s : p.snapshots) {
      const Cell& corner = s.screen.cells[9][21];
      if (corner.ch == 0xC9 && (corner.attr & 15) == 0) pressed = true;
    }
    EXPECT_EQ(pressed, c.chooses) << "row " << c.row << " column " << c.column;
  }
}

TEST_F(MainMenuTest, MouseWinsOverAKeyInTheSamePass) {
  platform.MouseAt(17, 40, true);
  platform.Keys("q");
  platform.MouseAt(17, 40, false);
  platform.Wait(2500);
  platform.Key(KeyEnter);  // no catalogue for the search
  platform.Keys("q");
  Run();
  EXPECT_NE(FirstSunken(Buttons[2]), nullptr);
}

TEST_F(MainMenuTest, WithoutAMouseTheKeyboardStillWorks) {
  platform.SetMousePresent(false);
  platform.MouseAt(11, 30, true);
  platform.Wait(500);
  platform.Keys("q");
  Run();
  EXPECT_EQ(FirstSunken(Buttons[0]), nullptr);
  EXPECT_NE(FirstSunken(Buttons[4]), nullptr);
}

TEST_F(MainMenuTest, ClockKeepsChangingWhileTheMenuWaits) {
  platform.SetClock(2026, 1, 1, 9, 0, 0);
  platform.Wait(3200);
  platform.Keys("q");
  Run();
  std::string last;
  int changes = 0;
  for (const auto& s : platform.snapshots) {
    std::string clock;
    for (int c = 64; c < 74; ++c) clock += static_cast<char>(s.screen.cells[2][c].ch);
    if (clock != last) ++changes;
    last = clock;
  }
  EXPECT_GE(changes, 4);  // 09:00:00 to 09:00:03
}

TEST_F(MainMenuTest, QuitLeavesTheBannerOnABlueScreen) {
  platform.Keys("Q");
  Run();
  EXPECT_TRUE(TextAt(2, 29, "Calvorenthe  Directory"));
  for (int row = 8; row <= 25; ++row) {
    EXPECT_EQ(ScreenRowText(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(ColorsAt(row, 1, 80, 14, 1)) << row;
  }
  EXPECT_EQ(Screen.cursorRow, 24);
  EXPECT_EQ(Screen.cursorColumn, 1);
  EXPECT_EQ(Screen.foreground, 7);
  EXPECT_EQ(Screen.background, 1);
}

TEST_F(MainMenuTest, ExitSequenceClearsTheWholeScreenEvenWithARegionSet) {
  WriteAt(1, 1, "X", PcColor::White, PcColor::Red);
  WriteAt(7, 80, "Y", PcColor::White, PcColor::Red);
  SetScrollRegion(8, 25);
  ExitSequence();
  EXPECT_TRUE(TextAt(1, 1, " "));
  EXPECT_TRUE(ColorsAt(1, 1, 2, 14, 1));
  EXPECT_TRUE(TextAt(7, 80, " "));
  EXPECT_TRUE(ColorsAt(7, 79, 2, 14, 1));
  EXPECT_TRUE(TextAt(2, 29, "Calvorenthe  Directory"));
  EXPECT_EQ(Screen.cursorRow, 24);
}

}  // namespace

}  // namespace calvo
