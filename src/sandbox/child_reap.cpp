#include "sandbox/child_reap.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sandbox/owned_fd.h"

namespace calvo {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest single sleep while polling for the end of a child without a
// process descriptor.
constexpr milliseconds PollStep{5};

class PidFd {
 public:
  explicit PidFd(pid_t pid) : fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

  // Sleeps until the process ends or `span` passes (at most PollStep when
  // there is no descriptor).
  void Wait(milliseconds span) const {
    span = std::max(span, milliseconds{0});
    if (fd_.Get() < 0) {
      span = std::min(span, PollStep);
      const timespec pause{0, static_cast<long>(std::chrono::nanoseconds(span).count())};
      ::nanosleep(&pause, nullptr);
      return;
    }
    pollfd ending{fd_.Get(), POLLIN, 0};
    ::poll(&ending, 1, static_cast<int>(span.count()));
  }

 private:
  OwnedFd fd_;
};

milliseconds Left(Clock::time_point until) { return std::chrono::duration_cast<milliseconds>(until - Clock::now()); }

// 1 when the child has ended (it stays a zombie, so that its process
// group cannot be taken by another process meanwhile), 0 while it runs, -1
// when it cannot be waited for.
int Ended(pid_t child) {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
      return info.si_pid == child ? 1 : 0;
    if (errno != EINTR) return -1;
  }
}

int Reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Waits until the child ends or the time comes; Ended's answer then.
int WaitUntil(pid_t child, const PidFd& ending, Clock::time_point until, const ChildDeadline* hooks = nullptr) {
  const bool hooked = hooks && hooks->waiting;
  Clock::time_point nextHook = Clock::now() + (hooked ? hooks->waitingEvery : milliseconds{0});
  for (;;) {
    const int ended = Ended(child);
    if (ended != 0) return ended;
    if (Left(until).count() <= 0) return 0;
    if (hooked && Clock::now() >= nextHook) {
      hooks->waiting();
      nextHook = Clock::now() + hooks->waitingEvery;
    }
    ending.Wait(Left(hooked ? std::min(until, nextHook) : until) + milliseconds{1});
  }
}

}  // namespace

std::optional<int> ReapWithDeadline(pid_t child, const ChildDeadline& how) {
  const PidFd ending(child);
  const int ended = WaitUntil(child, ending, how.deadline, &how);
  if (ended < 0) return std::nullopt;
  if (ended == 1) {
    // What the command left behind in its group is asked to end; a job
    // that is over has nothing there worth keeping.
    if (how.ownGroup) ::kill(-child, SIGTERM);
    return Reap(child);
  }
  if (!how.ownGroup) {
    ::kill(child, SIGKILL);
    Reap(child);
    return std::nullopt;
  }
  ::kill(-child, SIGTERM);
  WaitUntil(child, ending, Clock::now() + how.termGrace);
  // Whether or not the leader ended on SIGTERM, others of its group may
  // ignore it; the leader, a zombie until reaped, keeps the group's number
  // from being reused meanwhile.
  ::kill(-child, SIGKILL);
  Reap(child);
  return std::nullopt;
}

}  // namespace calvo
