// A request to end the program while a listing waits on its printer: the
// listing reads no keys, so it must notice the request by itself instead
// of holding on until the printer gives up.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "catalog_steps.h"
#include "tmux_session.h"

namespace calvo {

namespace {

TEST(PrintInTerminal, SigtermWhileTheListingWaitsOnThePrinterEndsAtOnce) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  // A spooler that never ends: the job's end waits for it up to the
  // printer's stall limit of 5 seconds.
  tmux.StartProgram("", "CALVODIR_PRINTER='|exec sleep 300'");
  ASSERT_TRUE(tmux.WaitForText("<O>PEN FILE"));
  ASSERT_NO_FATAL_FAILURE(CreateCatalogue(tmux, "stall", "p"));
  ASSERT_TRUE(tmux.WaitForText("<D>atabase"));
  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitForText("<W>"));
  const int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  tmux.SendKeys({"w"});
  ASSERT_TRUE(tmux.WaitForText("PRINTING FILES!"));
  const auto printing = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ASSERT_EQ(tmux.Screen().find("Make sure your Printer"), std::string::npos)
      << "the printer gave up before the test could interrupt it";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // Before the 5-second limit would have ended the wait (which started
  // before the progress box showed): whatever a loaded machine took to get
  // here, the program must be gone by then.
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - printing);
  const int left = std::max(500, 4700 - static_cast<int>(waited.count()));
  ASSERT_TRUE(tmux.WaitForText("EXITED 143", left));
  EXPECT_EQ(tmux.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneValue("#{cursor_flag}"), "1") << "the cursor is shown again";
}

}  // namespace

}  // namespace calvo
