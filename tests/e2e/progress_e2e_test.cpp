// Long work from the shell on a terminal: a progress line on standard
// error (count and rate, redrawn in place, erased at the end), nothing of
// it when standard error is not a terminal, and no temporary file left
// when a signal ends the work (the target as it was).
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog_generator.h"
#include "child_process.h"
#include "fat_image_builder.h"
#include "fixtures.h"
#include "pty_run.h"

namespace calvo {

namespace {

// How long the program keeps its progress line back (ProgressLine::QuietMs).
constexpr int ProgressQuietMs = 500;

bool Has(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// The names in the folder beginning with a dot or ending in .XXXXXX-like
// suffixes: what a command left beside its target.
std::vector<std::string> LeftBeside(const std::string& folder, const std::string& target) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != target && name.find(target) != std::string::npos) left.push_back(name);
  }
  return left;
}

// A catalogue large enough that its export and check take longer than
// the progress line's quiet start.
class LongWork : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogShape shape;
    shape.disks = 1000;
    shape.filesPerDisk = 100;
    GenerateCatalog(folder.Path(), "BIG", shape);
  }
  PtyRun OnTerminal(const std::vector<std::string>& arguments, std::function<bool(const std::string&)> endWhen = {},
                    int signal = SIGTERM) {
    PtyOptions options;
    options.arguments = arguments;
    options.directory = folder.Path();
    options.endWhen = std::move(endWhen);
    options.signal = signal;
    options.environment = {"TERM=xterm"};
    options.pausesMs = ProgressQuietMs + 100;
    options.pausesUntil = "\rcalvodir: ";
    return RunOnPty(options);
  }
  ChildRun Piped(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{CALVODIR_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOptions options;
    options.directory = folder.Path();
    return RunChild(argv, options);
  }
  TempDir folder;
};

// The line: drawn from the start of a line, cleared to its end, erased
// after its last drawing.
void ExpectProgressLine(const PtyRun& run, const std::string& doing, const std::string& unit) {
  const std::string start = "\rcalvodir: " + doing + " ";
  ASSERT_TRUE(Has(run.bytes, start)) << "no progress line in: " << run.bytes.substr(0, 400);
  const std::size_t last = run.bytes.rfind(start);
  const std::size_t end = run.bytes.find("\033[K", last);
  ASSERT_NE(end, std::string::npos);
  const std::string line = run.bytes.substr(last + 1, end - last - 1);
  EXPECT_TRUE(Has(line, " " + unit)) << line;
  EXPECT_NE(run.bytes.find("\r\033[K", end + 3), std::string::npos)
      << "the line is not erased at the end: ..."
      << run.bytes.substr(run.bytes.size() > 300 ? run.bytes.size() - 300 : 0);
}

TEST_F(LongWork, ExportAndCheckShowProgressOnATerminalOnly) {
  PtyRun exported = OnTerminal({"--export", "BIG", "--format", "sqlite", "big.db"});
  ASSERT_FALSE(exported.timedOut);
  EXPECT_EQ(exported.status, 0) << exported.bytes;
  ExpectProgressLine(exported, "exporting", "file records");
  PtyRun checked = OnTerminal({"--check", "BIG"});
  EXPECT_FALSE(checked.timedOut);
  ExpectProgressLine(checked, "checking", "records");
  // The report comes after the line is gone.
  EXPECT_LT(checked.bytes.rfind("\r\033[K"), checked.bytes.rfind("BIG"));

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--export", "BIG", "--format", "sqlite", "piped.db"},
        std::vector<std::string>{"--check", "BIG"}}) {
    ChildRun piped = Piped(arguments);
    EXPECT_FALSE(Has(piped.err, "\r")) << piped.err;
    EXPECT_FALSE(Has(piped.err, "records")) << piped.err;
  }
}

TEST_F(LongWork, AnEndingSignalLeavesNoTemporaryExportAndTheOldDatabase) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    WriteWholeFile(folder.Path() + "/big.db", "the export of yesterday");
    PtyRun run = OnTerminal(
        {"--export", "BIG", "--format", "sqlite", "big.db"},
        [](const std::string& bytes) { return Has(bytes, "exporting"); }, signal);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.endSignal, signal) << run.bytes;
    EXPECT_EQ(ReadWholeFile(folder.Path() + "/big.db"), "the export of yesterday");
    EXPECT_EQ(LeftBeside(folder.Path(), "big.db"), std::vector<std::string>{});
  }
}

// A printout of many pages: a few lines and a form feed each.
std::string LongPrintout(int pages) {
  std::string printout;
  for (int page = 1; page <= pages; ++page) {
    for (int line = 1; line <= 50; ++line)
      printout += "PAGE " + std::to_string(page) + " LINE " + std::to_string(line) + "  README.TXT 1234\r\n";
    printout += "\f";
  }
  return printout;
}

TEST_F(LongWork, APdfShowsProgressAndAnEndingSignalLeavesNoPart) {
  WriteWholeFile(folder.Path() + "/LONG.PRN", LongPrintout(4000));
  WriteWholeFile(folder.Path() + "/long.pdf", "the printout of yesterday");
  PtyRun stopped = OnTerminal(
      {"--pdf", "LONG.PRN", "long.pdf"}, [](const std::string& bytes) { return Has(bytes, "drawing"); }, SIGINT);
  ASSERT_FALSE(stopped.timedOut);
  if (Has(stopped.bytes, "needs")) GTEST_SKIP() << "no PDF libraries here: " << stopped.bytes;
  EXPECT_EQ(stopped.endSignal, SIGINT) << stopped.bytes;
  ExpectProgressLine(stopped, "drawing", "pages");
  EXPECT_EQ(ReadWholeFile(folder.Path() + "/long.pdf"), "the printout of yesterday");
  EXPECT_EQ(LeftBeside(folder.Path(), "long.pdf"), std::vector<std::string>{});
}

TEST(LongAdd, AShelfShowsItsCountOnATerminal) {
  TempDir folder;
  const std::string shelf = folder.Path() + "/shelf";
  std::filesystem::create_directory(shelf);
  FatImage image("-F 12", 360);
  image.AddFile("README.TXT", "read me");
  // Links to one image: a shelf of many disks without the bytes of many.
  for (int i = 0; i < 300; ++i)
    std::filesystem::create_hard_link(image.Path(), shelf + "/disk" + std::to_string(10000 + i) + ".img");
  PtyOptions options;
  options.arguments = {"--add", "--dry-run", "SHELF", shelf};
  options.directory = folder.Path();
  options.environment = {"TERM=xterm"};
  options.pausesMs = ProgressQuietMs + 100;
  options.pausesUntil = "\rcalvodir: ";
  PtyRun run = RunOnPty(options);
  ASSERT_FALSE(run.timedOut);
  ExpectProgressLine(run, "looking at", "of 300 images");
  // A line of the report is never written over the progress line.
  EXPECT_FALSE(Has(run.bytes, "images\033[Kskipped")) << run.bytes.substr(0, 400);
}

}  // namespace

}  // namespace calvo
