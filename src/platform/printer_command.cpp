// Printing through a command (a spooler such as lp): /bin/sh -c runs it with
// the job on its standard input and its output and errors thrown away, so
// that messages like "request id is ..." never land on the screen.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "sandbox/child_reap.h"
#include "platform/printer_destinations.h"

extern char** environ;

namespace calvo {

namespace {

// An abandoned job's command gets this long before it is stopped.
constexpr int AbandonLimitMs = 2000;

// Reaps the command, waiting at most limitMs and calling waiting (when set)
// about every PrinterWaitHookMs; then ends its whole process group (what a
// hung pipeline started as well). Returns the wait status, or -1 when the
// command had to be ended. When waiting throws, the command is left running
// and unreaped.
int ReapWithin(pid_t pid, int limitMs, const std::function<void()>& waiting = nullptr) {
  ChildDeadline how;
  how.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  how.ownGroup = true;
  how.waiting = waiting;
  how.waitingEvery = std::chrono::milliseconds(PrinterWaitHookMs);
  return ReapWithDeadline(pid, how).value_or(-1);
}

class CommandPrinter : public PrinterStream {
 public:
  CommandPrinter(pid_t pid, int input, std::string command, int stallMs)
      : pid_(pid), input_(input), what_("|" + std::move(command)), stallMs_(stallMs) {}
  ~CommandPrinter() override {
    if (input_ >= 0) close(input_);
    // A command that failed to take the job has nothing worth waiting for.
    if (pid_ > 0) ReapWithin(pid_, writeFailed_ ? 0 : AbandonLimitMs);
  }
  void Write(std::string_view bytes) override {
    if (input_ < 0) throw PrinterFault(what_ + ": the job has ended");
    try {
      WriteAllOrFault(input_, bytes, stallMs_, what_, WaitHook());
    } catch (const PrinterFault&) {
      writeFailed_ = true;
      throw;
    }
  }
  void Finish() override {
    if (pid_ <= 0 || input_ < 0) throw PrinterFault(what_ + ": the job has ended");
    // Closing the input is what tells a spooler that the job is complete; a
    // spooler hands the job over well within the stall limit, so a command
    // still running after it is as off line as a printer that takes nothing.
    close(input_);
    input_ = -1;
    int status = ReapWithin(pid_, stallMs_, WaitHook());
    pid_ = -1;  // reaped (a throwing hook leaves it to the destructor)
    if (status < 0) throw PrinterFault(what_ + ": did not end after its input closed (off line)");
    if (WIFSIGNALED(status)) throw PrinterFault(what_ + ": ended by signal " + std::to_string(WTERMSIG(status)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw PrinterFault(what_ + ": exit status " + std::to_string(WEXITSTATUS(status)));
  }

 private:
  pid_t pid_;
  int input_;
  std::string what_;
  int stallMs_;
  bool writeFailed_ = false;
};

}  // namespace

std::unique_ptr<PrinterStream> OpenCommandPrinter(const std::string& command, int stallMs) {
  IgnoreBrokenPipes();
  std::string what = "|" + command;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw PrinterFault(FaultText(what, errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The command gets the default SIGPIPE back (we ignore it), and Ctrl-C
  // handling of its own rather than the program's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A process group of its own, so that the command and all it starts can
  // be ended together.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (failed != 0) {
    close(fds[1]);
    throw PrinterFault(FaultText(what + ": cannot start", failed));
  }
  // Non-blocking, so that a command that stops reading is found off line.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  return std::make_unique<CommandPrinter>(pid, fds[1], command, stallMs);
}

}  // namespace calvo
