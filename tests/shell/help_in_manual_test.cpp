// Every option and flag the usage names, and every environment variable,
// is described in the manual page too: an option added to the table of
// the command line without a word in doc/calvodir.1.in fails here.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "fixtures.h"
#include "shell/command_line.h"

namespace calvo {

namespace {

// The manual's source with groff's escaped hyphens as plain ones.
std::string ManualText() {
  std::string source = ReadWholeFile(std::string(CALVODIR_SOURCE_DIR) + "/doc/calvodir.1.in");
  return std::regex_replace(source, std::regex(R"(\\-)"), "-");
}

// The words of text that the pattern matches, each once.
std::set<std::string> WordsOf(const std::string& text, const std::regex& pattern) {
  std::set<std::string> words;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) words.insert(it->str());
  return words;
}

TEST(HelpInManualTest, EveryOptionFlagAndVariableOfTheUsageIsInTheManual) {
  const std::string usage = UsageText();
  const std::string manual = ManualText();
  std::set<std::string> words = WordsOf(usage, std::regex(R"(--[a-z][a-z-]*[a-z]|CALVODIR_[A-Z_]*[A-Z])"));
  // The usage lists the options' table: each of them must be among the words.
  for (const CommandLineOption& option : CommandLineOptions()) EXPECT_TRUE(words.count(std::string(option.name)));
  ASSERT_GT(words.size(), CommandLineOptions().size());
  for (const std::string& word : words) {
    // The word whole: --find is not found inside --finder.
    std::regex whole("(^|[^a-zA-Z_-])" + word + "($|[^a-zA-Z_-])");
    EXPECT_TRUE(std::regex_search(manual, whole)) << word << " is in --help but not in doc/calvodir.1.in";
  }
}

}  // namespace

}  // namespace calvo
