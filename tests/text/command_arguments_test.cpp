// One reading of a command's words for every command: options anywhere,
// with their values, each once; what is wrong named.
#include "text/command_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvo {

namespace {

// The second field marks an option that takes a value; the third, given only for --list, one that
// may be repeated.
constexpr CommandOption Options[] = {{"--format", true}, {"--repair", false}, {"--list", true, true}};

TEST(CommandArguments, ReadsOptionsAnywhereAndSaysWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> words;
    bool ok;
    std::vector<std::string_view> positional;
    // The dash keeps an option not given apart from one given an empty value, as in the row with
    // "--format" and "".
    std::string format;  // "-" when not given
    bool repair;
    std::string error;
  };
  const Case cases[] = {
      {{"CAT"}, true, {"CAT"}, "-", false, ""},
      {{"--repair", "CAT"}, true, {"CAT"}, "-", true, ""},
      {{"CAT", "--format", "sqlite", "OUT.db"}, true, {"CAT", "OUT.db"}, "sqlite", false, ""},
      {{"CAT", "--format=json"}, true, {"CAT"}, "json", false, ""},
      {{"--format", ""}, true, {}, "", false, ""},
      {{"--", "--repair"}, true, {"--repair"}, "-", false, ""},
      {{"CAT", "--force"}, false, {}, "-", false, "unknown option --force"},
      {{"--repair", "--repair"}, false, {}, "-", false, "--repair is given twice"},
      {{"CAT", "--format"}, false, {}, "-", false, "--format needs a value"},
      {{"--repair=yes"}, false, {}, "-", false, "--repair takes no value"},
  };
  for (const Case& c : cases) {
    // The test for no words comes first because words[0] of an empty vector is undefined.
    SCOPED_TRACE(c.words.empty() ? std::string("(none)") : std::string(c.words[0]));
    CommandArguments arguments;
    ASSERT_EQ(arguments.Parse(c.words, Options), c.ok) << arguments.error();
    EXPECT_EQ(arguments.error(), c.error);
    // A refused row is compared by its error alone, so the empty positional list in those rows
    // says nothing of what Parse leaves behind: "CAT --force" has one too.
    if (!c.ok) continue;
    EXPECT_EQ(arguments.Positional(), c.positional);
    const auto format = arguments.Value("--format");
    EXPECT_EQ(format ? std::string(*format) : std::string("-"), c.format);
    EXPECT_EQ(arguments.Has("--repair"), c.repair);
  }
}

TEST(CommandArguments, AnOptionThatRepeatsKeepsEveryValue) {
  CommandArguments arguments;
  // The value comes once as the next word and once after '='; CAT between them must stay
  // positional, which shows that --list takes a single word each time it is given.
  const std::vector<std::string_view> words{"--list", "A.DAT", "CAT", "--list=B.DAT"};
  ASSERT_TRUE(arguments.Parse(words, Options)) << arguments.error();
  EXPECT_EQ(arguments.Values("--list"), (std::vector<std::string_view>{"A.DAT", "B.DAT"}));
  EXPECT_EQ(arguments.Positional(), std::vector<std::string_view>{"CAT"});
}

}  // namespace

}  // namespace calvo
