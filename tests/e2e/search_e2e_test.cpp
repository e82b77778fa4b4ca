// A search from the shell with the real program: on the terminal (tmux),
// piped, and the options.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalog/records.h"
#include "support/fixtures.h"
#include "tmux_session.h"

namespace calvo {

namespace {

// Nine disks named DISK 1 to DISK 9, and two file lines with README, one of
// them with a CP437 letter.
void WriteGames(const std::string& folder) {
  // The records are appended in number order, so disk n is the nth record of GAMES.DSK.
  std::string disks;
  for (int n = 1; n <= 9; ++n) {
    DiskRecord disk{DiskNumberText(n), "DISK " + std::to_string(n), "GAMES", "3 1/2 HD", "1457664", "", "", "", ""};
    disks += PackDiskRecord(disk);
  }
  WriteWholeFile(folder + "/GAMES.DSK", disks);
  // The two hexadecimal words after each size appear in the search rows below as 03-07-1993 and
  // 14:05:08, and the last value as the attributes: 0x20 gives [A     ], 0x21 gives [A    P].
  // GAME.EXE is there to be left out of a search for README.
  WriteWholeFile(folder + "/GAMES.FIL",
                 PackFileRecord({FileLine("README.TXT", 1234, 0x1A67, 0x70A4, 0x20), NumberText(1)}) +
                     PackFileRecord({FileLine("GAME.EXE", 99, 0x1A67, 0x70A4, 0x20), NumberText(1)}) +
                     PackFileRecord({FileLine("\x81"
                                              "README",
                                              5, 0x1A67, 0x70A4, 0x21),
                                     NumberText(2)}));
}

class SearchInTerminal : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from here and keeps the test body from running. The catalogue must be
  // written before StartProgram, because the program starts in tmux.folder() and finds GAMES
  // there.
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    WriteGames(tmux.folder());
  }
  // GoogleTest builds a new fixture for each test, so every test has its own tmux server and
  // folder.
  TmuxSession tmux;
};

TEST_F(SearchInTerminal, DiskSearchPagesAndEndsWithTheBannerAboveThePrompt) {
  tmux.StartProgram("games d disk");
  ASSERT_TRUE(tmux.WaitForText({"Calvorenthe  Directory", "Searching For << DISK >>", "00008    DISK NAME  : DISK 8",
                                "Press any key to continue or ,<ESC> to quit!"}));
  // The first page stops after eight of the nine disks, so disk 9 may only appear once a key is
  // pressed.
  EXPECT_EQ(tmux.Screen().find("00009"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"Space"});
  // The vector is spelled out because two bare literals in braces could also be read as the
  // iterator pair of a single std::string, which makes the overloaded call ambiguous.
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"00009    DISK NAME  : DISK 9", "End of search!"}));
  EXPECT_EQ(tmux.Screen().find("00008"), std::string::npos) << "a new page:\n" << tmux.Screen();
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
  std::vector<std::string> rows = tmux.ScreenRows();
  ASSERT_GE(rows.size(), 24u);
  EXPECT_NE(rows[1].find("Calvorenthe  Directory"), std::string::npos) << tmux.Screen();
  // Rows count from 0, so rows[23] is row 24 of the 25. Comparing rfind(text, 0) with 0 accepts
  // the text only at the start of the row.
  EXPECT_EQ(rows[23].rfind("EXITED 0", 0), 0u) << "the prompt belongs on row 24:\n" << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("DISK NAME"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{cursor_flag}"), "1");
  // The PC blue as tmux-256color has it nearest (#0000AF).
  EXPECT_NE(tmux.Screen(true).find("48;5;19m"), std::string::npos) << "the banner's blue stays";
}

TEST_F(SearchInTerminal, CtrlCAtThePromptEndsWithTheTerminalRestored) {
  tmux.StartProgram("games d disk");
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue"));
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitForText("EXITED 0"));
  // Unlike an end by an ordinary key at the last prompt, Ctrl-C leaves the page that was showing
  // on the screen.
  EXPECT_NE(tmux.Screen().find("00008    DISK NAME"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{cursor_flag}"), "1");
}

TEST_F(SearchInTerminal, PipedTheLinesComePlain) {
  // StartProgram puts the program's name in front and "; echo EXITED $?" behind, so EXITED reports
  // the final echo here, and OUT carries the status of the second run.
  tmux.StartProgram("games f readme | cat; games_status=$?; " CALVODIR_BINARY " games f readme > out.txt; echo OUT $?");
  ASSERT_TRUE(tmux.WaitForText(std::vector<std::string>{"OUT 0", "EXITED 0"}));
  std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("Calvorenthe"), std::string::npos) << screen;
  std::string first = "   README.TXT           1234 Bytes   03-07-1993     14:05:08  [A     ]   1\n";
  std::string second = "   \u00FCREADME                 5 Bytes   03-07-1993     14:05:08  [A    P]   2\n";
  // Position 0 proves that nothing precedes the rows, and OUT 0 straight after them that the
  // second run wrote only to its file.
  EXPECT_EQ(screen.find(first + second + "OUT 0"), 0u) << screen;
  EXPECT_EQ(ReadWholeFile(tmux.folder() + "/out.txt"), first + second);
}

// The options and the exit statuses, without a terminal.
TEST(SearchFromTheShell, OptionsAndStatuses) {
  TempDirectory folder;
  WriteGames(folder.path());
  const std::string binary = CALVODIR_BINARY;
  // The braces make the redirections cover both the program and the status line, so errors, output
  // and status come back as one string. The arguments reach the shell unquoted; a caller quotes
  // what the shell must not split or expand.
  auto run = [&](const std::string& arguments) {
    return RunCommand("cd " + ShellQuoted(folder.path()) + " && { " + binary + " " + arguments +
                      "; echo \"status $?\"; } 2>&1 < /dev/null");
  };
  std::string help = run("--help");
  EXPECT_EQ(help.rfind("Usage: calvodir", 0), 0u) << help;
  for (const char* text :
       {"NAME D|F WORD [*]", "--version", "CALVODIR_DRIVE_A", "CALVODIR_PRINTER",
        "--export CATALOGUE [--format csv|json|sqlite OUT.db]", "--duplicates CATALOGUE", "status 0"})
    EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
  EXPECT_EQ(run("--version"), "calvodir " + std::string(CALVODIR_VERSION) + "\nstatus 0\n");
  std::string wrong = run("-x games d disk");
  EXPECT_EQ(wrong.rfind("calvodir: unknown option '-x'", 0), 0u) << wrong;
  EXPECT_NE(wrong.find("Usage: calvodir"), std::string::npos);
  EXPECT_NE(wrong.find("status 2"), std::string::npos);
  // A search without a match prints nothing of its own and is told apart from a usage error by
  // status 1 instead of 2.
  EXPECT_EQ(run("games d tools"), "status 1\n");
  EXPECT_EQ(run("games x disk"), "Error in COMMAND$ > GAMES X DISK\nstatus 2\n");
  EXPECT_EQ(run("games.dsk d 9").substr(0, 5), "00009");
  EXPECT_EQ(run("-- games d 9").substr(0, 5), "00009");
  // One argument with a blank is two words: DISK, and 9 as the ignored
  // option, which the user is told of (19 lines and the note).
  std::string joined = run("games d 'disk 9'");
  // The status line added by run is among the 20: one note, one status line, and 18 from the
  // search.
  EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 20) << joined;
  const std::string note = "calvodir: only one word is searched (and an optional *); ";
  EXPECT_NE(joined.find(note + "\"9\" ignored\n"), std::string::npos) << joined;
  EXPECT_NE(run("games f readme xyz abc").find(note + "\"XYZ ABC\" ignored"), std::string::npos);
  // Without the quotes the shell would replace * by the names of the catalogue files. A lone * is
  // the accepted option, so no note may appear.
  EXPECT_EQ(run("games d disk '*'").find(note), std::string::npos);
  EXPECT_EQ(run("games f readme").find(note), std::string::npos);
}

}  // namespace

}  // namespace calvo
