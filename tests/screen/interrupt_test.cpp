// The request to end the program and a script that ran out of input pass
// through a screen's own catch of std::exception to whoever called it.
#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>

#include "headless_session.h"
#include "platform/program_interrupt.h"
#include "screen/kit.h"

namespace calvo {

namespace {

using InterruptTest = ScreenTest;

// A screen that turns every standard exception into an error box, as a
// printing trap would; what it caught, if anything, in caughtByScreen.
std::string caughtByScreen;
void ScreenWithItsOwnTrap(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& fault) {
    caughtByScreen = fault.what();
  }
}

TEST_F(InterruptTest, NeitherIsTakenByAScreensCatchOfStdException) {
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string what;
  } cases[] = {
      {"end requested", [] { throw ProgramEndRequested(SIGTERM); }, "the program was asked to end"},
      {"script ran out in a real wait", [] { WaitKey(); },
       "the test script ran out of input while the program was still waiting for a key or a "
       "click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    caughtByScreen.clear();
    std::string reached;
    try {
      ScreenWithItsOwnTrap(c.body);
    } catch (const ProgramInterrupt& interrupt) {
      reached = interrupt.what();
    }
    EXPECT_EQ(caughtByScreen, "");
    EXPECT_EQ(reached, c.what);
  }
}

TEST(ProgramEndRequestedTest, ExitCodeIsTheShellsForTheSignal) {
  EXPECT_EQ(ProgramEndRequested(SIGTERM).ExitCode(), 128 + 15);
  EXPECT_EQ(ProgramEndRequested(SIGHUP).ExitCode(), 128 + 1);
}

}  // namespace

}  // namespace calvo
