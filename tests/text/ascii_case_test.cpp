// The one ASCII upper-casing of names and keys.
#include <gtest/gtest.h>

#include "text/ascii_case.h"

namespace calvo {

namespace {

// The backquote and the brace sit just outside 'a' to 'z', the at sign and the bracket just
// outside 'A' to 'Z', so a range off by one fails here.
TEST(UpperAsciiTest, FoldsTheTwentySixLettersOnly) {
  struct Case {
    char in, out;
  } cases[] = {{'a', 'A'},
               {'z', 'Z'},
               {'m', 'M'},
               {'A', 'A'},
               {'`', '`'},
               {'{', '{'},
               {'@', '@'},
               {'[', '['},
               {'5', '5'},
               {static_cast<char>(0x84), static_cast<char>(0x84)},
               {static_cast<char>(0xE1), static_cast<char>(0xE1)},
               {'\0', '\0'}};
  for (const Case& c : cases) EXPECT_EQ(UpperAscii(c.in), c.out) << int(c.in);
  // The hex escape ends at 'y', which is no hex digit.
  EXPECT_EQ(UpperAscii(std::string_view("a:\\dos\\x\x84y.txt")), "A:\\DOS\\X\x84Y.TXT");
}

}  // namespace

}  // namespace calvo
