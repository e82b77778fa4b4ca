// The real program on a pseudo-terminal of 80x25 of the test's own, every
// byte it writes (standard error included) kept as written: for the escape
// sequences and progress lines that tmux would translate. A deadline guards
// every wait; a program still running at it is killed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace calvo {

struct PtyOptions {
  std::vector<std::string> arguments;    // after the program's name
  std::vector<std::string> environment;  // "NAME=value"; COLORTERM and CALVODIR_COLORS are unset first
  std::string directory;                 // where it runs
  // Asked after every read and every 20 ms with what came so far; true
  // sends SIGTERM (or 'signal') once.
  std::function<bool(const std::string& bytes)> endWhen;
  int signal = 15;
  int deadlineMs = 60000;
  // When not 0: after every 100 ms it runs, the program is stopped this
  // long (SIGSTOP, SIGCONT), so that its clock runs on while it does no
  // work: what it shows only after some time shows whatever the machine's
  // speed.
  int pausesMs = 0;
  // The pauses end once this has been written (empty: never).
  std::string pausesUntil;
};

struct PtyRun {
  std::string bytes;
  int status = -1;  // the exit status, -1 when a signal ended it
  int endSignal = 0;
  bool timedOut = false;
};

PtyRun RunOnPty(const PtyOptions& options);

}  // namespace calvo
