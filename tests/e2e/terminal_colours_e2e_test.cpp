// The bytes the program writes to a real terminal under each TERM: how the
// PC's sixteen colours reach it, and what it says when it cannot draw at
// all. Run on a pseudo-terminal of 80x25 of our own (tmux would translate
// the sequences).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures.h"

namespace calvo {

namespace {

struct PtyRun {
  std::string bytes;  // everything the program wrote, standard error included
  int status = -1;
};

// Starts the program on a fresh pseudo-terminal in an empty folder, waits
// until its main menu is drawn (or it ends), asks it to end with SIGTERM and
// takes everything it wrote. A deadline guards every wait.
PtyRun RunOnPty(const std::vector<std::string>& environment) {
  TempDir folder;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    if (chdir(folder.Path().c_str()) != 0) _exit(126);
    unsetenv("COLORTERM");
    unsetenv("CALVODIR_COLORS");
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    execl(CALVODIR_BINARY, CALVODIR_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  PtyRun run;
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  bool signalled = false, ended = false;
  while (!ended && Clock::now() - start < std::chrono::seconds(20)) {
    if (!signalled && run.bytes.find("PEN FILE") != std::string::npos) {
      kill(pid, SIGTERM);
      signalled = true;
    }
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) {
      ended = true;
    } else {
      run.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(master);
  return run;
}

bool Has(const std::string& bytes, const std::string& part) {
  return bytes.find(part) != std::string::npos;
}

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
      {{"TERM=tmux-256color", "COLORTERM=truecolor", "CALVODIR_COLORS=terminal"}, false,
       TerminalGrey, ""},
  };
  for (const ColourCase& c : table) {
    std::string name;
    for (const std::string& e : c.environment) name += e + " ";
    SCOPED_TRACE(name);
    PtyRun run = RunOnPty(c.environment);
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
  PtyRun run = RunOnPty({"TERM=dumb"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.bytes, "this terminal cannot place the cursor; TERM=dumb")) << run.bytes;
  EXPECT_TRUE(Has(run.bytes, "TERM=xterm-256color")) << run.bytes;
  PtyRun unknown = RunOnPty({"TERM=no-such-terminal"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(Has(unknown.bytes, "TERM=no-such-terminal")) << unknown.bytes;
}

}  // namespace

}  // namespace calvo
