// A line of progress on standard error while long work runs (--add of a
// shelf, --export --format sqlite, --pdf, --check): what is being done, how
// many so far and how many a second, redrawn in place and erased at the
// end. Only on a terminal, and only once the work has taken long enough to
// be worth a line; piped, nothing is written.
//
// The line being shown is the current one: deep loops count into it with
// CountProgress() and need not know whether anyone shows it.
//
// And the temporary file a command fills before renaming it over its
// target, removed when a signal ends the program first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace calvo {

// "calvodir: adding 120 of 500 images, 35 a second" (no "of" without a
// total; no rate before a second has passed).
std::string ProgressText(std::string_view doing, std::string_view unit, std::uint64_t done, std::uint64_t total,
                         long long elapsedMs);

class ProgressLine {
 public:
  // Nothing is drawn before this long...
  static constexpr long long QuietMs = 500;
  // ...nor redrawn sooner than this after the last time.
  static constexpr long long RedrawMs = 200;

  // On standard error when it is a terminal.
  ProgressLine(std::string doing, std::string unit, std::uint64_t total = 0);
  // On fd when shown; clockMs (milliseconds) is for the tests, the steady
  // clock when empty.
  ProgressLine(std::string doing, std::string unit, std::uint64_t total, bool shown, int fd,
               std::function<long long()> clockMs = {});
  ~ProgressLine();  // erased, and no longer the current one
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Add(std::uint64_t count = 1);
  // Erases the line (before other output goes to the same terminal); the
  // next Add draws it again.
  void Clear();
  std::uint64_t done() const { return done_; }

 private:
  void Draw(long long now);

  std::string doing_, unit_;
  std::uint64_t total_ = 0, done_ = 0;
  bool shown_ = false;
  int fd_ = 2;
  std::function<long long()> clock_;
  long long startMs_ = 0, drawnMs_ = -1;
  bool onScreen_ = false;
  ProgressLine* previous_ = nullptr;
};

// Adds to the progress line being shown, if any.
void CountProgress(std::uint64_t count = 1);

// While it lives, a signal that ends the program (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) removes 'path' and erases the progress line first, then ends it
// as it would have. One at a time; the handlers from before come back at
// the end.
class RemovedOnEndSignal {
 public:
  explicit RemovedOnEndSignal(const std::string& path);
  ~RemovedOnEndSignal();
  RemovedOnEndSignal(const RemovedOnEndSignal&) = delete;
  RemovedOnEndSignal& operator=(const RemovedOnEndSignal&) = delete;
};

}  // namespace calvo
