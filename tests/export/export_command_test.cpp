// The two commands as the shell runs them: arguments, catalogue names,
// exit status and messages, and that nothing is ever created.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "catalog_fixture.h"
#include "fixtures.h"

namespace calvo {

namespace {

using namespace export_fixture;

// status is the exit code, or -1 when the shell did not end by an exit. out stays empty when the
// output went elsewhere than out.txt.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs calvodir with the arguments (already quoted for the shell) in the
// current directory; output to 'to' unless told.
Outcome Calvodir(const std::string& arguments, const std::string& to = "out.txt") {
  // timeout ends a hung run with status 124, which then fails the status check instead of stopping
  // the tests. With /dev/null as input, a read from stdin meets the end of file at once.
  std::string command =
      "timeout 60 " + std::string(CALVODIR_BINARY) + " " + arguments + " >" + to + " 2>err.txt </dev/null";
  int status = std::system(command.c_str());
  // Another target is not read back: /dev/full would give zero bytes without end.
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, to == "out.txt" ? ReadWholeFile("out.txt") : "",
              ReadWholeFile("err.txt")};
  // Removed after reading, so that FilesHere() counts what the program itself left. remove() on a
  // missing out.txt returns false and throws nothing.
  std::filesystem::remove("out.txt");
  std::filesystem::remove("err.txt");
  return run;
}

std::size_t FilesHere() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    (void)entry;
    ++count;
  }
  return count;
}

class ExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile("CAT.DSK", Disk(1, "ONLY DISK", 1, 1));
    WriteWholeFile("CAT.FIL", File(1, "README.TXT", 77));
    // HALF has a good name and a .DSK but no .FIL, so a run gets past the name check and fails on
    // the file list.
    WriteWholeFile("HALF.DSK", Disk(1, "NO FILE LIST"));
  }
  TempDirectory directory;
};

TEST_F(ExportCommandTest, RefusedCommandsExitTwoWithAMessageAndCreateNothing) {
  const struct {
    const char* arguments;
    const char* message;  // part of what stderr must say
  } cases[] = {
      {"--export", "takes a catalogue name"},
      {"--export CAT --format", "takes a catalogue name"},
      {"--export CAT --format xml", "unknown format \"xml\""},
      {"--export CAT json", "takes a catalogue name"},
      {"--export NEW", "no catalogue NEW"},
      {"--export ../CAT", "not a catalogue name"},
      {"--export /tmp/CAT", "not a catalogue name"},
      {"--export TOOLONGNAME", "not a catalogue name"},
      {"--export ''", "not a catalogue name"},
      {"--export CAT.TXT", "not a catalogue name"},
      {"--export HALF", "HALF.FIL"},
      {"--duplicates", "takes a catalogue name"},
      {"--duplicates CAT extra", "takes a catalogue name"},
      {"--duplicates NEW", "no catalogue NEW"},
      {"--duplicates HALF", "HALF.FIL"},
  };
  const std::size_t before = FilesHere();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome run = Calvodir(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(run.err.rfind("calvodir: ", 0), 0u) << run.err;
    EXPECT_EQ(FilesHere(), before);
  }
}

TEST_F(ExportCommandTest, NamesAsTheOpenDialogTakesThem) {
  // Letter case and an ending of .DSK or .FIL make no difference: the four names lead to the same
  // CAT pair.
  for (const char* name : {"CAT", "cat", "Cat.dsk", "CAT.FIL"}) {
    SCOPED_TRACE(name);
    Outcome run = Calvodir(std::string("--export ") + name + " --format json");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\"README.TXT\",\"size\":77"), std::string::npos) << run.out;
  }
}

// A write that fails (a full disk) is a failure, not a silent success.
TEST_F(ExportCommandTest, FailedWriteExitsTwo) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Opening /dev/full succeeds and writing to it fails, so the shell's redirection works and the
  // program meets the error itself.
  Outcome run = Calvodir("--export CAT", "/dev/full");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace calvo
