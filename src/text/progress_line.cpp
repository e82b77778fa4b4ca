/*
 * Draws a progress count on one line and, when a signal ends the program, removes a temporary file
 * and wipes that line. CountProgress hands its count to the current ProgressLine, which decides by
 * the clock whether to draw. The signal handler has no object to work on, so both classes leave
 * what it needs in file-level variables. RemovedOnEndSignal is what installs it.
 */
#include "text/progress_line.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <span>

#include "text/fd_write.h"

namespace calvo {

namespace {

ProgressLine* current = nullptr;

// What the signal handler may touch: plain bytes, set before it goes in.
constexpr std::size_t PathBytes = 4096;
char removedPath[PathBytes];
// The type a handler may read even when it interrupts the code that writes it.
volatile sig_atomic_t lineOnScreen = 0;
int lineFd = 2;

constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction before[sizeof EndSignals / sizeof EndSignals[0]];

long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WriteText(int fd, std::string_view text) {
  WriteAllToFd(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

constexpr char Erase[] = "\r\033[K";

void RemoveAndEnd(int signal) {
  if (removedPath[0] != '\0') ::unlink(removedPath);
  if (lineOnScreen) (void)!::write(lineFd, Erase, sizeof Erase - 1);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  // With the default action back and the signal unblocked (it is blocked while its own handler
  // runs), raise ends the program here, and the parent sees a death by that signal.
  sigaction(signal, &plain, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
}

}  // namespace

std::string ProgressText(std::string_view doing, std::string_view unit, std::uint64_t done, std::uint64_t total,
                         long long elapsedMs) {
  std::string text = "calvodir: " + std::string(doing) + " " + std::to_string(done);
  if (total > 0) text += " of " + std::to_string(total);
  text += " " + std::string(unit);
  // 120 done in 3400 ms gives 120000 / 3400 = 35, rounded down. The test also keeps the divisor
  // above zero.
  if (elapsedMs >= 1000)
    text += ", " + std::to_string(done * 1000 / static_cast<std::uint64_t>(elapsedMs)) + " a second";
  return text;
}

ProgressLine::ProgressLine(std::string doing, std::string unit, std::uint64_t total)
    : ProgressLine(std::move(doing), std::move(unit), total, ::isatty(STDERR_FILENO) == 1, STDERR_FILENO, SteadyMs) {}

ProgressLine::ProgressLine(std::string doing, std::string unit, std::uint64_t total, bool shown, int fd,
                           std::function<long long()> clockMs)
    : doing_(std::move(doing)),
      unit_(std::move(unit)),
      total_(total),
      shown_(shown),
      fd_(fd),
      clock_(clockMs ? std::move(clockMs) : SteadyMs),
      startMs_(clock_()),
      previous_(current) {
  // The line before is already held in previous_. Nested lines must be destroyed in reverse order,
  // or current would point at a dead one.
  current = this;
}

ProgressLine::~ProgressLine() {
  Clear();
  current = previous_;
}

void ProgressLine::Add(std::uint64_t count) {
  done_ += count;
  if (!shown_) return;
  const long long now = clock_();
  if (now - startMs_ < QuietMs) return;
  // With Adds at 400, 500, 650 and 700 ms after the start, only those at 500 and 700 draw. After
  // Clear the wait is skipped.
  if (onScreen_ && drawnMs_ >= 0 && now - drawnMs_ < RedrawMs) return;
  Draw(now);
}

// The handler's flag is set before the line is written and cleared after
// it is erased: a signal in between erases once more, never too little.
void ProgressLine::Draw(long long now) {
  // Set before the flag, so a handler that finds the flag raised has the right descriptor.
  lineFd = fd_;
  lineOnScreen = 1;
  // The closing erase drops the tail of a longer earlier text.
  WriteText(fd_, "\r" + ProgressText(doing_, unit_, done_, total_, now - startMs_) + "\033[K");
  onScreen_ = true;
  drawnMs_ = now;
}

void ProgressLine::Clear() {
  if (!onScreen_) return;
  WriteText(fd_, Erase);
  onScreen_ = false;
  lineOnScreen = 0;
}

void CountProgress(std::uint64_t count) {
  if (current != nullptr) current->Add(count);
}

RemovedOnEndSignal::RemovedOnEndSignal(const std::string& path) {
  // Copied before the handlers go in, so they never meet half a path; the extra byte is the
  // closing zero.
  if (path.size() < PathBytes) std::memcpy(removedPath, path.c_str(), path.size() + 1);
  struct sigaction handler {};
  handler.sa_handler = RemoveAndEnd;
  sigemptyset(&handler.sa_mask);
  // Holds back the other end signals while the handler runs, so a second one cannot interrupt the
  // clean-up.
  for (int signal : EndSignals) sigaddset(&handler.sa_mask, signal);
  for (std::size_t i = 0; i < sizeof EndSignals / sizeof EndSignals[0]; ++i) {
    sigaction(EndSignals[i], nullptr, &before[i]);
    // A signal the program was started ignoring stays ignored.
    if (before[i].sa_handler != SIG_IGN) sigaction(EndSignals[i], &handler, nullptr);
  }
}

RemovedOnEndSignal::~RemovedOnEndSignal() {
  for (std::size_t i = 0; i < sizeof EndSignals / sizeof EndSignals[0]; ++i)
    if (before[i].sa_handler != SIG_IGN) sigaction(EndSignals[i], &before[i], nullptr);
  removedPath[0] = '\0';
}

}  // namespace calvo
