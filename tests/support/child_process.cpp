/*
 * Runs a program in a forked child and hands back its exit status or signal with all it printed.
 * StartChild is the child's half and never returns; RunChild is the parent's half, which polls
 * until the child is reaped. The two share only the output files in a temporary directory, read
 * once the child has ended.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "fixtures.h"

namespace calvo {

namespace {

[[noreturn]] void StartChild(const std::vector<std::string>& argv, const ChildOptions& options,
                             const std::string& outPath, const std::string& errPath) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A failure before or in execv ends the child with status 127, as a shell reports a command it
  // cannot run, so the parent sees an ordinary exit. _exit also keeps the child from flushing
  // stream buffers it inherited from the test.
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
  if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(127);
  for (const std::string& variable : options.environment) ::putenv(const_cast<char*>(variable.c_str()));
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  ::execv(words[0], words.data());
  ::_exit(127);
}

void Record(int waited, ChildRun& run) {
  if (WIFEXITED(waited)) run.status = WEXITSTATUS(waited);
  if (WIFSIGNALED(waited)) run.signal = WTERMSIG(waited);
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  TempDir caught;
  const std::string outPath = caught.Path() + "/out", errPath = caught.Path() + "/err";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) StartChild(argv, options, outPath, errPath);
  ChildRun run;
  bool killed = false;
  for (;;) {
    int waited = 0;
    const pid_t done = ::waitpid(pid, &waited, WNOHANG);
    if (done == pid) {
      Record(waited, run);
      break;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const bool late = elapsed > std::chrono::milliseconds(options.deadlineMs);
    const bool due = options.killAfterUs >= 0 && elapsed >= std::chrono::microseconds(options.killAfterUs);
    // Once killed, the child is not signalled again while the loop waits to reap it. With
    // killAfterUs 500 and a deadline of 60000 ms, the first poll past 500 microseconds kills it
    // and timedOut stays false.
    if (!killed && (late || due)) {
      ::kill(pid, SIGKILL);
      killed = true;
      run.timedOut = late;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

}  // namespace calvo
