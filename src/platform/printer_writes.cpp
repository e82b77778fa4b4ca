#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/printer_destinations.h"

namespace calvo {

namespace {

// Milliseconds on a clock that never goes back.
long long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::string FaultText(const std::string& what, int err) { return what + ": " + std::strerror(err); }

void IgnoreBrokenPipes() {
  // Once is enough; the disposition stays for the life of the process.
  static const bool done = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    return true;
  }();
  (void)done;
}

void WriteAllOrFault(int fd, std::string_view bytes, int stallMs, const std::string& what,
                     const std::function<void()>& waiting) {
  long long deadline = MonotonicMs() + stallMs;
  long long nextHook = MonotonicMs() + PrinterWaitHookMs;
  while (!bytes.empty()) {
    // Also while a slow reader takes a little at a time.
    if (waiting && MonotonicMs() >= nextHook) {
      waiting();
      nextHook = MonotonicMs() + PrinterWaitHookMs;
    }
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = MonotonicMs() + stallMs;  // progress: the printer is on line
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw PrinterFault(FaultText(what, errno));
    // Nothing taken: wait for room, up to the deadline and the next hook.
    long long now = MonotonicMs();
    long long left = deadline - now;
    if (left <= 0) throw PrinterFault(what + ": the printer takes no bytes (off line)");
    if (waiting) left = std::max(0LL, std::min(left, nextHook - now));
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) throw PrinterFault(FaultText(what, errno));
    // Room, or an error that the next write() reports precisely (EPIPE, EIO).
  }
}

}  // namespace calvo
