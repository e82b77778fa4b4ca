// A printer command and everything it starts live in a process group of
// their own: when the job's time is up the whole group is ended (SIGTERM,
// then SIGKILL), so nothing a hung spooler pipeline started runs on.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/printer_stream.h"

namespace calvo {

namespace {

// What /proc holds in a process's file; empty when the process is gone,
// even between listing /proc and reading it (a stream would throw then).
std::string ProcText(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return text;
}

// The processes, zombies aside, whose command line is exactly `argv`
// (arguments separated by NUL, as /proc holds them).
int LiveProcessesRunning(const std::string& argv) {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return -1;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string dir = std::string("/proc/") + entry->d_name;
    if (ProcText(dir + "/cmdline") != argv) continue;
    const std::string fields = ProcText(dir + "/stat");
    const std::size_t state = fields.rfind(')');
    if (state != std::string::npos && state + 2 < fields.size() && fields[state + 2] != 'Z') ++count;
  }
  ::closedir(proc);
  return count;
}

// Waits (at most `limit`) for no live process to run `argv`.
bool NoneLeftWithin(const std::string& argv, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (LiveProcessesRunning(argv) == 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(PrinterCommandGroup, NothingTheCommandStartedOutlivesTheJob) {
  // A sleep no other process runs: its length names this test process.
  const std::string seconds = "100." + std::to_string(::getpid());
  const std::string sleepArgv = std::string("sleep") + '\0' + seconds + '\0';
  struct Case {
    std::string what;
    std::string destination;
    bool jobFails;
  } cases[] = {
      {"hangs", "|sleep " + seconds, true},
      {"a child of a shell that waits", "|sh -c \"sleep " + seconds + " & wait\"", true},
      {"ignores SIGTERM", "|trap '' TERM; sleep " + seconds, true},
      {"a child ignoring SIGTERM, its shell waiting", "|sh -c \"trap '' TERM; sleep " + seconds + " & wait\"", true},
      {"left behind by a command that ended", "|cat >/dev/null; sleep " + seconds + " &", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> fault;
    try {
      std::unique_ptr<PrinterStream> printer = OpenPrinterAt(c.destination, 300);
      printer->Write("a short job\r\n");
      printer->Finish();
    } catch (const PrinterFault& f) {
      fault = f.reason;
    }
    EXPECT_EQ(fault.has_value(), c.jobFails) << fault.value_or("");
    EXPECT_TRUE(NoneLeftWithin(sleepArgv, std::chrono::seconds(3)))
        << LiveProcessesRunning(sleepArgv) << " still running";
  }
}

}  // namespace

}  // namespace calvo
