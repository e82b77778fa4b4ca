/*
 * Runs the program on a pseudo-terminal of 80 columns and 25 rows and collects what it writes
 * there. One loop in the parent reads the output, stops and continues the child in turns, and
 * sends the chosen signal once the output so far satisfies endWhen. It ends when the terminal
 * closes or the deadline passes; the child is then reaped and its exit status or ending signal
 * recorded.
 */
#include "pty_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace calvo {

PtyRun RunOnPty(const PtyOptions& options) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  PtyRun run;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    unsetenv("COLORTERM");
    unsetenv("CALVODIR_COLORS");
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // putenv keeps the pointer instead of copying; the strings in options stay alive until execv
    // replaces the process.
    for (const std::string& setting : options.environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv{const_cast<char*>(CALVODIR_BINARY)};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(CALVODIR_BINARY, argv.data());
    _exit(127);
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.deadlineMs);
  bool signalled = false, ended = false, stopped = false;
  auto switchAt = Clock::now() + std::chrono::milliseconds(100);
  while (!ended && Clock::now() < deadline) {
    const bool pausing = options.pausesMs > 0 &&
                         (options.pausesUntil.empty() || run.bytes.find(options.pausesUntil) == std::string::npos);
    if ((pausing || stopped) && Clock::now() >= switchAt) {
      // With pausesMs at 600 the child runs about 100 ms, then stands still about 600 ms, so time
      // passes while little work gets done. A child still stopped when pausesUntil appears is
      // continued at the next switch.
      kill(pid, stopped ? SIGCONT : SIGSTOP);
      stopped = !stopped;
      switchAt = Clock::now() + std::chrono::milliseconds(stopped ? options.pausesMs : 100);
    }
    if (!signalled && options.endWhen && options.endWhen(run.bytes)) {
      kill(pid, options.signal);
      signalled = true;
    }
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 20) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    // On Linux, read fails with EIO once the child's side of the terminal is closed, so an error
    // counts as the end too.
    if (n <= 0) {
      ended = true;
    } else {
      run.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // A stopped child would not act on a pending SIGTERM or exit, and waitpid below would block.
  if (stopped) kill(pid, SIGCONT);
  if (!ended) {
    kill(pid, SIGKILL);
    run.timedOut = true;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  close(master);
  return run;
}

}  // namespace calvo
