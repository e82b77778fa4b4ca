// Running a program as a child with a deadline, its output caught in
// files, for tests that start the real binary. A child that outlives its
// deadline is killed and the run says so: no test waits on it for ever.
#pragma once

#include <string>
#include <vector>

namespace calvo {

struct ChildOptions {
  std::vector<std::string> environment;  // "NAME=value", added to the test's own
  int deadlineMs = 60000;                // killed (SIGKILL) after this long
  long killAfterUs = -1;                 // SIGKILL this long after the start; -1 never
  std::string directory;                 // the child's current directory; empty: the test's
};

struct ChildRun {
  int status = -1;        // the exit status, -1 when a signal ended it
  int signal = 0;         // the signal that ended it, 0 when it exited
  bool timedOut = false;  // the deadline ended it
  std::string out, err;
};

// argv[0] is the program's path; standard input is /dev/null.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

}  // namespace calvo
