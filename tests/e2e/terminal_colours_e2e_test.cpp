// The bytes the program writes to a real terminal under each TERM: how the
// PC's sixteen colours reach it, and what it says when it cannot draw at
// all. Run on a pseudo-terminal of 80x25 of our own (tmux would translate
// the sequences).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "pty_run.h"

namespace calvo {

namespace {

// The main menu drawn, then SIGTERM.
PtyRun RunMenu(const std::vector<std::string>& environment) {
  TempDir folder;
  PtyOptions options;
  options.environment = environment;
  options.directory = folder.Path();
  options.endWhen = [](const std::string& bytes) { return bytes.find("PEN FILE") != std::string::npos; };
  options.deadlineMs = 20000;
  return RunOnPty(options);
}

bool Has(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// Grey #AAAAAA as the background of the menu's buttons, set or named.
const std::string GreyRedefined = "\033]4;23;rgb:AA/AA/AA";
const std::string GreyAsPairColour = "\033[48;5;23m";
const std::string NearestGrey = "\033[48;5;248m";
const std::string TerminalGrey = "\033[47m";

struct ColourCase {
  std::vector<std::string> environment;
  bool redefined;  // colours 16-31 set to the PC's with OSC 4
  std::string grey;
  std::string putBack;  // how the terminal's palette comes back
};

TEST(TerminalColours, ThePcsPaletteWhereTheTerminalCanShowIt) {
  const ColourCase table[] = {
      // 256 colours that curses can redefine: the PC's exactly, put back
      // by the description's own reset at the end.
      {{"TERM=xterm-256color"}, true, GreyAsPairColour, "\033]104\007"},
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, true, GreyAsPairColour, "\033]104\007"},
      // 256 colours that the description cannot redefine: the nearest...
      {{"TERM=tmux-256color"}, false, NearestGrey, ""},
      {{"TERM=screen-256color"}, false, NearestGrey, ""},
      // ...unless the terminal says it shows 24-bit colour.
      {{"TERM=tmux-256color", "COLORTERM=24bit"}, true, GreyAsPairColour, "\033]104;16;17;"},
      // Eight or sixteen colours: the terminal's own.
      {{"TERM=xterm"}, false, TerminalGrey, ""},
      {{"TERM=xterm", "COLORTERM=truecolor"}, false, TerminalGrey, ""},
      {{"TERM=linux"}, false, TerminalGrey, ""},
      // The user's theme, on request.
      {{"TERM=xterm-256color", "CALVODIR_COLORS=terminal"}, false, TerminalGrey, ""},
      {{"TERM=tmux-256color", "COLORTERM=truecolor", "CALVODIR_COLORS=terminal"}, false, TerminalGrey, ""},
  };
  for (const ColourCase& c : table) {
    std::string name;
    for (const std::string& e : c.environment) name += e + " ";
    SCOPED_TRACE(name);
    PtyRun run = RunMenu(c.environment);
    ASSERT_TRUE(Has(run.bytes, "PEN FILE")) << "the menu was never drawn";
    EXPECT_EQ(Has(run.bytes, GreyRedefined), c.redefined);
    EXPECT_EQ(Has(run.bytes, "\033]4;31;rgb:FF/FF/FF"), c.redefined);
    EXPECT_TRUE(Has(run.bytes, c.grey));
    if (!c.putBack.empty()) {
      EXPECT_TRUE(Has(run.bytes, c.putBack));
      EXPECT_GT(run.bytes.rfind(c.putBack), run.bytes.rfind("PEN FILE"))
          << "the palette is put back after the last drawing";
    }
    if (c.grey != TerminalGrey) {
      EXPECT_FALSE(Has(run.bytes, TerminalGrey));
    }
  }
}

TEST(TerminalColours, ACursorlessTerminalIsNamedWithWhatToDo) {
  PtyRun run = RunMenu({"TERM=dumb"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.bytes, "this terminal cannot place the cursor; TERM=dumb")) << run.bytes;
  EXPECT_TRUE(Has(run.bytes, "TERM=xterm-256color")) << run.bytes;
  PtyRun unknown = RunMenu({"TERM=no-such-terminal"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(Has(unknown.bytes, "TERM=no-such-terminal")) << unknown.bytes;
}

}  // namespace

}  // namespace calvo
