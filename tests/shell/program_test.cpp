// How the program reads its command tail.
#include <gtest/gtest.h>

#include "shell/program.h"

namespace calvo {

namespace {

// The tail is the arguments after the program's name, joined by single blanks and upper-cased: "
// mix", "F", "*" give "MIX F *". An argument of blanks alone leaves an empty tail, which counts as
// blank.
TEST(CommandTailTest, JoinsUpperCasesAndSkipsLeadingBlanks) {
  struct Case {
    std::vector<const char*> args;
    const char* tail;
    bool blank;
  } cases[] = {
      {{"calvodir"}, "", true},
      {{"calvodir", "  "}, "", true},
      {{"calvodir", "games", "d", "doom"}, "GAMES D DOOM", false},
      {{"calvodir", " mix", "F", "*"}, "MIX F *", false},
  };
  for (const Case& c : cases) {
    std::string tail = CommandTail(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(tail, c.tail);
    EXPECT_EQ(CommandTailIsBlank(tail), c.blank) << c.tail;
  }
}

}  // namespace

}  // namespace calvo
