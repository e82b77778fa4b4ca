// Waiting for a child process with a deadline, and ending it (with the
// process group it leads, when it leads one) once the deadline passes: the
// one way the program waits for the processes it starts, so that neither a
// hung decoder nor a hung printer command, nor anything such a command
// started, outlives its job.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

namespace calvo {

struct ChildDeadline {
  std::chrono::steady_clock::time_point deadline;
  // The child leads a process group of its own: the whole group is ended,
  // with SIGTERM first and SIGKILL after termGrace. Otherwise the child
  // alone gets SIGKILL.
  bool ownGroup = false;
  std::chrono::milliseconds termGrace{500};
  // Called about every waitingEvery while waiting (when set). When it
  // throws, the child is left running and unreaped for a later reap.
  std::function<void()> waiting;
  std::chrono::milliseconds waitingEvery{100};
};

// Reaps `child`. Its wait status when it ended by itself before the
// deadline; nothing when it had to be ended (it is reaped then too) or
// could not be waited for. When a group leader ends by itself, what it left
// running in its group is sent SIGTERM.
std::optional<int> ReapWithDeadline(pid_t child, const ChildDeadline& how);

}  // namespace calvo
