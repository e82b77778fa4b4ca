// The printer stream against real destinations: files, devices, named pipes
// and commands, each failing the ways a printer fails.
#include "platform/printer_stream.h"
#include "printer_fakes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace calvo {

namespace {

// Every byte value, a form feed and ESC pairs among them: what a listing sends.
std::string JobBytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) bytes += static_cast<char>(i * 7 % 256);
  return bytes;
}

// Runs one whole job; the reason of the first fault, or nothing on success.
std::optional<std::string> RunJob(const std::string& destination, const std::string& bytes,
                                  int stallMs = PrinterStallMs) {
  try {
    std::unique_ptr<PrinterStream> printer = OpenPrinterAt(destination, stallMs);
    printer->Write(bytes);
    printer->Finish();
    return std::nullopt;
  } catch (const PrinterFault& fault) {
    return fault.reason;
  }
}

}  // namespace

TEST(PrinterStream, FileJobsAppendAndKeepEveryByte) {
  TempDir dir;
  std::string path = dir.Path() + "/listing.prn";
  WriteWholeFile(path, "earlier job\r\n");
  std::string job = JobBytes(300000);
  EXPECT_EQ(RunJob(path, job), std::nullopt);
  EXPECT_EQ(RunJob(path, "\x0c\r\n"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(path), "earlier job\r\n" + job + "\x0c\r\n");

  // A long job, written as a listing writes it, is handed to the disk in
  // steps while it goes on: every byte still lands after what was there.
  const std::string before = ReadWholeFile(path);
  const std::string piece = JobBytes(64 * 1024);
  std::unique_ptr<PrinterStream> printer = OpenPrinterAt(path);
  for (int i = 0; i < 40; ++i) printer->Write(piece);
  printer->Finish();
  std::string expected = before;
  for (int i = 0; i < 40; ++i) expected += piece;
  EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(PrinterStream, UnsetVariableAppendsToPrinterPrnInTheCurrentFolder) {
  TempDirectory here;
  unsetenv("CALVODIR_PRINTER");
  for (const char* line : {"first\r\n", "second\r\n"}) {
    std::unique_ptr<PrinterStream> printer = OpenPrinter();
    printer->Write(line);
    printer->Finish();
  }
  EXPECT_EQ(ReadWholeFile(here.path() + "/PRINTER.PRN"), "first\r\nsecond\r\n");

  // An empty value is the same as unset.
  setenv("CALVODIR_PRINTER", "", 1);
  OpenPrinter()->Finish();
  unsetenv("CALVODIR_PRINTER");
  EXPECT_EQ(ReadWholeFile(here.path() + "/PRINTER.PRN"), "first\r\nsecond\r\n");
}

TEST(PrinterStream, VariableNamesTheDestination) {
  TempDir dir;
  std::string path = dir.Path() + "/out.prn";
  setenv("CALVODIR_PRINTER", path.c_str(), 1);
  std::unique_ptr<PrinterStream> printer = OpenPrinter();
  unsetenv("CALVODIR_PRINTER");
  printer->Write("X\r\n");
  printer->Finish();
  EXPECT_EQ(ReadWholeFile(path), "X\r\n");
}

TEST(PrinterStream, CommandReceivesTheExactJobAndItsOutputIsThrownAway) {
  TempDir dir;
  std::string out = dir.Path() + "/received";
  // Larger than a pipe's buffer, so the writer has to wait for the reader.
  std::string job = JobBytes(1 << 20);
  // What a spooler says ("request id is ...") must not reach our terminal.
  std::string saidPath = dir.Path() + "/our-stdout";
  fflush(stdout);
  fflush(stderr);
  int savedOut = dup(1), savedErr = dup(2);
  int said = open(saidPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(said, 1);
  dup2(said, 2);
  std::optional<std::string> fault = RunJob("|echo request id is 1; echo oops >&2; cat > " + ShellQuoted(out), job);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(said);
  close(savedOut);
  close(savedErr);
  EXPECT_EQ(fault, std::nullopt);
  EXPECT_EQ(ReadWholeFile(out), job);
  EXPECT_EQ(ReadWholeFile(saidPath), "");
}

// Every way a destination fails is a PrinterFault, and none of them hangs
// or kills the program (SIGPIPE would end this test binary).
TEST(PrinterStream, FailingDestinationsRaisePrinterFault) {
  TempDir dir;
  const std::size_t small = 10, large = 1 << 20;  // large: more than a pipe holds
  struct Case {
    const char* what;
    std::string destination;
    std::size_t jobSize;
    const char* reason;  // part of the fault's reason
  } cases[] = {
      {"missing device", "/dev/calvodir-no-such-printer", small, "No such file"},
      {"missing folder", dir.Path() + "/no/such/folder/out.prn", small, "No such file"},
      {"a directory", dir.Path(), small, "Is a directory"},
      {"full disk", "/dev/full", small, "No space left"},
      {"command exiting 1", "|cat >/dev/null; exit 1", small, "exit status 1"},
      // Either the job meets a closed pipe or the status 127 of the shell.
      {"spooler not installed", "|calvodir-no-such-spooler -o raw", small, ""},
      {"command not found after reading", "|cat >/dev/null; calvodir-no-such-spooler", small, "exit status 127"},
      {"command killed by a signal", "|cat >/dev/null; kill -9 $$", small, "signal 9"},
      {"reader gone, status 0", "|exec 0</dev/null; sleep 0.2", large, "Broken pipe"},
      {"reader stops early", "|head -c 10 >/dev/null", large, "Broken pipe"},
      {"empty command", "|  ", small, "empty command"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> fault = RunJob(c.destination, JobBytes(c.jobSize));
    ASSERT_TRUE(fault.has_value()) << c.what;
    EXPECT_NE(fault->find(c.reason), std::string::npos) << c.what << ": " << *fault;
  }
  // A missing device is never created as a file in its place.
  struct stat info {};
  EXPECT_NE(stat("/dev/calvodir-no-such-printer", &info), 0);
}

TEST(PrinterStream, ReadOnlyFileIsAFault) {
  TempDir dir;
  chmod(dir.Path().c_str(), 0755);
  std::string path = dir.Path() + "/readonly.prn";
  WriteWholeFile(path, "kept\r\n");
  chmod(path.c_str(), 0444);
  // Permissions do not hold root back, so the job runs as nobody then.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(RunJob(path, "lost\r\n").has_value() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the job was taken; 3: could not drop root";
  EXPECT_EQ(ReadWholeFile(path), "kept\r\n");
}

// A device or pipe that takes nothing is off line after the stall limit,
// not a hang; one without a reader at all cannot be opened.
TEST(PrinterStream, StalledOrAbsentReaderIsOffLine) {
  TempDir dir;
  std::string fifo = dir.Path() + "/lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(RunJob(fifo, "x").has_value()) << "no reader";

  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto start = std::chrono::steady_clock::now();
  std::optional<std::string> fault = RunJob(fifo, JobBytes(1 << 20), 200);
  auto took = std::chrono::steady_clock::now() - start;
  close(reader);
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(fault->find("off line"), std::string::npos) << *fault;
  EXPECT_LT(took, std::chrono::seconds(3));

  // A command that neither reads nor ends.
  fault = RunJob("|sleep 1", JobBytes(1 << 20), 200);
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(fault->find("off line"), std::string::npos) << *fault;
}

// A command still running after its input closed is off line too, within
// the same stall limit; meanwhile, and while a write waits for room, the
// caller's wait hook keeps being called.
TEST(PrinterStream, CommandThatDoesNotEndFailsWithinTheLimitAndTheHookRunsMeanwhile) {
  const std::size_t small = 10, large = 1 << 20;  // small fits the pipe's buffer
  const int stallMs = 1500;                       // room for a loaded machine to start the shell
  struct Case {
    const char* what;
    const char* destination;
    std::size_t jobSize;
    const char* reason;  // part of the fault's reason; null: the job succeeds
  } cases[] = {
      {"never reads, small job", "|exec sleep 300", small, "did not end"},
      {"reads the job, then never ends", "|cat >/dev/null; exec sleep 300", small, "did not end"},
      {"never reads, large job", "|exec sleep 300", large, "off line"},
      {"ends a little after reading", "|cat >/dev/null; sleep 0.4", small, nullptr},
  };
  for (const Case& c : cases) {
    int hookCalls = 0;
    std::optional<std::string> fault;
    auto start = std::chrono::steady_clock::now();
    try {
      std::unique_ptr<PrinterStream> printer = OpenPrinterAt(c.destination, stallMs);
      printer->SetWaitHook([&] { ++hookCalls; });
      printer->Write(JobBytes(c.jobSize));
      printer->Finish();
    } catch (const PrinterFault& f) {
      fault = f.reason;
    }
    auto took = std::chrono::steady_clock::now() - start;
    if (c.reason) {
      ASSERT_TRUE(fault.has_value()) << c.what;
      EXPECT_NE(fault->find(c.reason), std::string::npos) << c.what << ": " << *fault;
      EXPECT_LT(took, std::chrono::milliseconds(3 * stallMs)) << c.what;
    } else {
      EXPECT_EQ(fault, std::nullopt) << c.what;
    }
    EXPECT_GE(hookCalls, 1) << c.what;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.what << ": a child was left behind";
  }
}

// What the hook throws (the request to end the program) leaves Finish();
// the dropped job's command is still stopped and reaped.
TEST(PrinterStream, AThrowingWaitHookEndsTheWaitAndTheCommandIsReaped) {
  struct Stop {};
  {
    std::unique_ptr<PrinterStream> printer = OpenPrinterAt("|exec sleep 300", 60000);
    printer->SetWaitHook([] { throw Stop{}; });
    printer->Write("x");
    EXPECT_THROW(printer->Finish(), Stop);
    EXPECT_THROW(printer->Finish(), PrinterFault);  // the job has ended
  }
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left behind";
}

TEST(PrinterStream, AbandonedCommandJobIsReapedWithoutFinish) {
  TempDir dir;
  std::string out = dir.Path() + "/partial";
  {
    std::unique_ptr<PrinterStream> printer = OpenPrinterAt("|cat > " + ShellQuoted(out));
    printer->Write("half a listing\r\n");
  }  // dropped after an error: input closed, command waited for
  EXPECT_EQ(ReadWholeFile(out), "half a listing\r\n");
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left behind";
}

TEST(PrinterStream, TestPrintersCollectAndFailAfterTheirLimit) {
  std::string got;
  bool finished = false;
  MemoryPrinter memory(&got, &finished);
  memory.Write("AB");
  memory.Write("\x1bG");
  memory.Finish();
  EXPECT_EQ(got, "AB\x1bG");
  EXPECT_TRUE(finished);

  std::string taken;
  FailingPrinter failing(5, &taken);
  failing.Write("abc");
  EXPECT_THROW(failing.Write("defg"), PrinterFault);
  EXPECT_EQ(taken, "abcde");
  EXPECT_THROW(failing.Write(""), PrinterFault);
  EXPECT_THROW(failing.Finish(), PrinterFault);

  SetPrinterOpenerForTests([&] { return std::make_unique<MemoryPrinter>(&got); });
  OpenPrinter()->Write("C");
  SetPrinterOpenerForTests(nullptr);
  EXPECT_EQ(got,
            "AB\x1bG"
            "C");
  // A fault is also an ordinary exception, for traps that catch everything.
  try {
    FailingPrinter(0).Write("x");
    ADD_FAILURE() << "no fault";
  } catch (const std::exception& e) {
    EXPECT_STRNE(e.what(), "");
  }
}

}  // namespace calvo
