// A request to end the program while it walks a large folder drive: the
// walk waits for no key, so it must notice the request by itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "catalog_steps.h"
#include "tmux_session.h"

namespace calvo {

namespace {

// 20 000 links to one directory of 300 files: every link is a directory of
// its own to the walk, so GET INFO reads six million entries and takes far
// longer than any deadline below (tens of seconds even in a release build).
std::string MakeLinkFarm(const std::string& folder) {
  const std::string root = folder + "/farm";
  ::mkdir(root.c_str(), 0755);
  ::mkdir((root + "/T").c_str(), 0755);
  for (int f = 0; f < 300; ++f) std::ofstream(root + "/T/F" + std::to_string(f) + ".TXT");
  for (int l = 0; l < 20000; ++l) {
    if (::symlink("T", (root + "/L" + std::to_string(l)).c_str()) != 0) return "";
  }
  return root;
}

class WalkInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // A catalogue open, then GET INFO on drive A, which starts the walk.
  void StartGetInfo() {
    const std::string farm = MakeLinkFarm(tmux.folder());
    ASSERT_FALSE(farm.empty());
    tmux.StartProgram("", "CALVODIR_DRIVE_A=" + farm);
    ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
    ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "walk"));
    tmux.SendKeys({"a"});
    ASSERT_TRUE(tmux.WaitForText("Add Disks To file"));
    pid_ = tmux.ProgramPid();
    ASSERT_GT(pid_, 0);
    tmux.SendKeys({"a"});
    // Well inside the walk, which has no end in sight.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(tmux.Screen().find("PRESS ENTER TO EXIT"), std::string::npos)
        << "the walk ended before the test could interrupt it";
  }

  TmuxSession tmux;
  int pid_ = 0;
};

TEST_F(WalkInTerminal, SigtermDuringAWalkEndsPromptlyWithTheTerminalRestored) {
  ASSERT_NO_FATAL_FAILURE(StartGetInfo());
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  ASSERT_TRUE(tmux.WaitForText("EXITED 143", 3000));
  EXPECT_EQ(tmux.PaneValue("#{mouse_any_flag}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{cursor_flag}"), "1") << "the cursor is shown again";
}

TEST_F(WalkInTerminal, TerminalGoneDuringAWalkEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartGetInfo());
  tmux.KillServer();
  EXPECT_TRUE(WaitForProcessEnd(pid_, 4000));
}

}  // namespace

}  // namespace calvo
