/*
 * Routes signals three ways while the terminal is in use: crash signals restore it and then take
 * their default course, resize and end signals become single bytes in a pipe that
 * TakePendingSignals drains in ordinary code, and keyboard signals are ignored.
 * InstallTerminalSignals first copies what the handlers need into static storage, as a handler
 * must not allocate. RemoveTerminalSignals goes back to the saved dispositions. EndSignalsNoted is
 * a separate way without the pipe that shares the endSignal flag.
 */
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace calvo {

namespace {

char restoreBytes[256];
std::size_t restoreLength = 0;
termios savedModes;
bool haveModes = false;
int wakePipe[2] = {-1, -1};
volatile sig_atomic_t endSignal = 0;

constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int WakeSignals[] = {SIGWINCH, SIGTERM, SIGHUP};
constexpr int IgnoredSignals[] = {SIGINT, SIGQUIT, SIGTSTP};
// Has to contain each signal of the three lists above, as RemoveTerminalSignals restores only
// these; previous[] uses the same indexes.
constexpr int AllSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE,  SIGILL, SIGWINCH,
                              SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGTSTP};
struct sigaction previous[sizeof AllSignals / sizeof AllSignals[0]];
std::terminate_handler previousTerminate = nullptr;
bool installed = false;
bool remembered = false;

void OnWake(int sig) {
  // write() may change errno under the code that was interrupted.
  int saved = errno;
  if (sig != SIGWINCH && endSignal == 0) endSignal = sig;
  unsigned char byte = static_cast<unsigned char>(sig);
  ssize_t ignored = write(wakePipe[1], &byte, 1);  // a full pipe already wakes
  (void)ignored;
  errno = saved;
}

void OnFatal(int sig) {
  EmergencyRestore();
  // The signal is blocked while its handler runs, so the raised one is delivered with the default
  // action when OnFatal returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

[[noreturn]] void OnTerminate() {
  EmergencyRestore();
  // Keeps abort() from entering OnFatal and restoring the terminal a second time.
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

// Puts in handler for sig; the disposition it replaces goes to *old when
// that is given.
void Handle(int sig, void (*handler)(int), int flags, struct sigaction* old = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, old);
}

void OpenWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (pipe(wakePipe) != 0) return;
  for (int fd : wakePipe) {
    // Non-blocking at both ends: a handler does not hang on a full pipe, and the read loop in
    // TakePendingSignals ends when the pipe is empty.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

void RememberSignalDispositions() {
  // The first call wins, so dispositions noted before curses starts are not overwritten by the
  // call in InstallTerminalSignals.
  if (remembered) return;
  for (std::size_t i = 0; i < sizeof AllSignals / sizeof AllSignals[0]; ++i)
    sigaction(AllSignals[i], nullptr, &previous[i]);
  previousTerminate = std::get_terminate();
  remembered = true;
}

void InstallTerminalSignals(std::string_view restore, const termios& saved) {
  restoreLength = restore.size() < sizeof restoreBytes ? restore.size() : sizeof restoreBytes - 1;
  std::memcpy(restoreBytes, restore.data(), restoreLength);
  savedModes = saved;
  haveModes = true;
  // Comes before the handlers go in, since OnWake writes to the pipe as soon as a signal arrives.
  OpenWakePipe();
  RememberSignalDispositions();
  installed = true;
  endSignal = 0;
  for (int sig : FatalSignals) Handle(sig, OnFatal, 0);
  for (int sig : WakeSignals) Handle(sig, OnWake, SA_RESTART);
  for (int sig : IgnoredSignals) Handle(sig, SIG_IGN, 0);
  std::set_terminate(OnTerminate);
}

void RemoveTerminalSignals() {
  if (!installed) return;
  for (std::size_t i = 0; i < sizeof AllSignals / sizeof AllSignals[0]; ++i)
    sigaction(AllSignals[i], &previous[i], nullptr);
  std::set_terminate(previousTerminate);
  installed = false;
  remembered = false;
  haveModes = false;
  restoreLength = 0;
}

int EndSignalNoted() { return endSignal; }

namespace {

constexpr int NotedSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
struct sigaction notedPrevious[sizeof NotedSignals / sizeof NotedSignals[0]];

void OnEndSignal(int sig) {
  if (endSignal == 0) endSignal = sig;
}

}  // namespace

EndSignalsNoted::EndSignalsNoted() {
  endSignal = 0;
  for (std::size_t i = 0; i < sizeof NotedSignals / sizeof NotedSignals[0]; ++i)
    Handle(NotedSignals[i], NotedSignals[i] == SIGPIPE ? SIG_IGN : OnEndSignal, SA_RESTART, &notedPrevious[i]);
}

EndSignalsNoted::~EndSignalsNoted() {
  for (std::size_t i = 0; i < sizeof NotedSignals / sizeof NotedSignals[0]; ++i)
    sigaction(NotedSignals[i], &notedPrevious[i], nullptr);
  endSignal = 0;
}

int SignalWakeFd() {
  OpenWakePipe();
  return wakePipe[0];
}

PendingSignals TakePendingSignals() {
  PendingSignals pending;
  unsigned char bytes[64];
  ssize_t n;
  while ((n = read(wakePipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      // Each byte is a signal number; several resizes merge into one flag, and the first end
      // signal is kept.
      if (bytes[i] == SIGWINCH)
        pending.resized = true;
      else if (pending.endSignal == 0)
        pending.endSignal = bytes[i];
    }
  }
  return pending;
}

void EmergencyRestore() {
  std::size_t done = 0;
  while (done < restoreLength) {
    ssize_t n = write(STDOUT_FILENO, restoreBytes + done, restoreLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // TCSAFLUSH also discards input that was typed but not read.
  if (haveModes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
}

}  // namespace calvo
