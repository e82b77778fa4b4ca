// The real program in a real terminal (tmux): start, menu, quit, signals.
#include <signal.h>

#include <gtest/gtest.h>

#include "tmux_session.h"

namespace calvo {

namespace {

const std::vector<std::string> MenuLabels = {"Calvorenthe  Directory", "<O>PEN FILE",      "<A>DD TO DATABASE",
                                             "<S>EARCH FOR DISK",      "<P>RINT DATABASE", "<Q>UIT"};

class MenuInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests need no check of their own.
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  void StartAtMenu(const std::string& environment = "") {
    tmux.StartProgram("", environment);
    ASSERT_TRUE(tmux.WaitForText(MenuLabels));
  }
  TmuxSession tmux;
};

TEST_F(MenuInTerminal, QuitLeavesTheBannerOnTheNormalScreen) {
  StartAtMenu();
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
  std::vector<std::string> rows = tmux.ScreenRows();
  ASSERT_GE(rows.size(), 24u);
  EXPECT_NE(rows[1].find("Calvorenthe  Directory"), std::string::npos) << tmux.Screen();
  // The rows count from 0, so rows[23] is row 24; rfind with position 0 matches only at the start
  // of the row.
  EXPECT_EQ(rows[23].rfind("EXITED 0", 0), 0u) << "the prompt belongs on row 24:\n" << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("<O>PEN FILE"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "0");
  // The PC blue as tmux-256color has it nearest (#0000AF).
  EXPECT_NE(tmux.Screen(true).find("48;5;19m"), std::string::npos) << "no blue left on screen";
  // The banner in its CP437 glyphs: frame corner, the icons' half and full blocks.
  EXPECT_EQ(rows[0].find("  \u250C\u2500"), 0u) << tmux.Screen();
  EXPECT_NE(rows[1].find("\u2584\u2584\u2584"), std::string::npos) << tmux.Screen();
  EXPECT_NE(rows[4].find("\u2588\u2588\u2588"), std::string::npos) << tmux.Screen();
}

TEST_F(MenuInTerminal, WithoutAUtf8LocaleTheMenuIsDrawnInAscii) {
  StartAtMenu("LANG=C LC_ALL=C");
  EXPECT_EQ(tmux.Screen().find("\u2588"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
  EXPECT_NE(tmux.ScreenRows()[1].find("Calvorenthe  Directory"), std::string::npos);
}

TEST_F(MenuInTerminal, BreakKeysDoNothing) {
  StartAtMenu();
  // On a terminal in its normal mode these keys raise SIGINT, SIGTSTP and SIGQUIT, which would end
  // or suspend the program.
  tmux.SendKeys({"C-c", "C-z", "C-\\"});
  tmux.SendKeys({"q"});  // keys come in order: quitting shows the three did not end it
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
  EXPECT_NE(tmux.Screen().find("Calvorenthe  Directory"), std::string::npos);
}

TEST_F(MenuInTerminal, SequencesNeverLeakTheirLettersAsKeys) {
  StartAtMenu();
  // Each ends in a menu letter (A, P, O, S); leaked, it would choose a screen.
  tmux.SendBytes("\x1b[1;5A\x1bOP\x1b[1;2P\x1b[1;3S\x1bO");
  tmux.SendKeys({"Up", "F1", "Home", "PageDown", "Escape"});
  // Mouse reports give button, column and row, with M for a press and m for a release: button 64
  // is the wheel at column 40, row 11, and button 0 is pressed and released at column 80, row 1.
  tmux.SendBytes("\x1b[<64;40;11M\x1b[<0;80;1M\x1b[<0;80;1m");  // wheel; click off the buttons
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
}

TEST_F(MenuInTerminal, SigtermEndsWithTheTerminalRestored) {
  StartAtMenu();
  // Seen as 1 here, the flag's 0 after the signal shows that the program turned the mouse off, not
  // that it was never on.
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "1") << "the program asks for the mouse";
  int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // A shell reports an end by signal as 128 plus its number: SIGTERM is 15, so 143.
  ASSERT_TRUE(tmux.WaitForText("EXITED 143"));
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{cursor_flag}"), "1") << "the cursor is shown again";
}

TEST_F(MenuInTerminal, CrashStillPutsTheTerminalBack) {
  StartAtMenu();
  int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  // The signal is sent from outside, so no real memory fault is needed; the status is 128 + 11 =
  // 139.
  ASSERT_EQ(kill(pid, SIGSEGV), 0);
  ASSERT_TRUE(tmux.WaitForText("EXITED 139"));
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
}

TEST_F(MenuInTerminal, ClickOnQuitChoosesIt) {
  StartAtMenu();
  // No key is sent in this test, so the exit with status 0 has to come from the click.
  tmux.Click(23, 37);
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
  EXPECT_NE(tmux.Screen().find("Calvorenthe  Directory"), std::string::npos);
}

TEST_F(MenuInTerminal, WithoutAMouseTheKeyboardStillWorks) {
  StartAtMenu("CALVODIR_NO_MOUSE=1");
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "0");
  // Upper case on purpose: the other tests quit with a lower-case q, and both must work.
  tmux.SendKeys({"Q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
}

TEST_F(MenuInTerminal, TooSmallATerminalShowsWhyAndComesBack) {
  StartAtMenu();
  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForText("needs a terminal of at least 80x25"));
  EXPECT_NE(tmux.Screen().find("70x20"), std::string::npos) << tmux.Screen();
  // Exactly the smallest size the message names, so this also checks that the limit itself is
  // accepted. The menu must come back without a key being pressed.
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText(MenuLabels));
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
}

TEST_F(MenuInTerminal, EscapeOrQLeavesTheTooSmallMessage) {
  for (const char* key : {"Escape", "q"}) {
    SCOPED_TRACE(key);
    // Either key ends the program, so each round needs a session of its own; the fixture's session
    // is not started here.
    TmuxSession small;
    small.StartProgram();
    ASSERT_TRUE(small.WaitForText(MenuLabels));
    small.Resize(60, 20);
    ASSERT_TRUE(small.WaitForText("press q or Escape to quit"));
    EXPECT_NE(small.Screen().find("60x20."), std::string::npos) << small.Screen();
    // Empty rows are let through first, because front() and back() must not be called on an empty
    // string.
    for (const std::string& row : small.ScreenRows())  // wrapped between words
      EXPECT_TRUE(row.empty() || (row.front() != ' ' && row.back() != ' ')) << row;
    small.SendKeys({key});
    ASSERT_TRUE(small.WaitForText("EXITED 0"));
    EXPECT_EQ(small.PaneValue("#{alternate_on}"), "0");
    EXPECT_EQ(small.PaneValue("#{mouse_any_flag}"), "0");
  }
}

TEST_F(MenuInTerminal, ATerminalThatCannotPlaceTheCursorIsRefused) {
  // Started directly rather than through StartAtMenu, which would wait for a menu that this
  // terminal type does not get.
  tmux.StartProgram("", "TERM=dumb");
  ASSERT_TRUE(
      tmux.WaitForText(std::vector<std::string>{"this terminal cannot place the cursor; TERM=dumb", "EXITED 2"}));
}

TEST_F(MenuInTerminal, ClosedTerminalEndsTheProgram) {
  StartAtMenu();
  // The process number is taken while the pane exists. Once the pane is killed there is no screen
  // left to show an exit status, so the test watches the process itself.
  int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  tmux.KillPane();
  EXPECT_TRUE(WaitForProcessEnd(pid));
}

}  // namespace

}  // namespace calvo
