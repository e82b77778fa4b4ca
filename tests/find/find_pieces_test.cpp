// The wildcard and the filters' texts: what each form takes and refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find/dos_wildcard.h"
#include "find/find_query.h"

namespace calvo {

namespace {

// Calls the wildcard and the query parsers directly, without a catalogue or a child process. Each
// test walks a table of cases: DosWildcard is tried on bare names and on padded lines, the three
// range parsers turn text into inclusive low and high bounds, and ParseFindArguments joins such
// pieces into one FindQuery or names the mistake. Refusals are tested beside accepted forms, so a
// parser that grows more lenient fails here too.
TEST(DosWildcardTest, MatchesNamesAsDirDoes) {
  const struct {
    // Patterns and names are raw code page 437 bytes. A \x escape runs on over every hex digit
    // that follows, so a letter from A to F right behind one needs a split literal; the T and the
    // dot used here end it.
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "README.TXT", true},
      {"*", "DOS", true},
      {"*.*", "DOS", true},
      {"*.*", "COMMAND.COM", true},
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.TX", false},
      {"*.TXT", "TXT", false},
      {"*.TX", "README.TXT", false},
      {"READ*", "README.TXT", true},  // no dot: any extension
      {"READ*", "READ.ME", true},
      {"READ*", "READ", true},
      {"READ*", "BREAD.TXT", false},
      {"READ*.", "READ", true},  // a final dot: no extension
      {"READ*.", "READ.ME", false},
      {"*AD*", "BREAD.TXT", true},  // a star inside a part
      {"R*E.TXT", "README.TXT", true},
      {"R*E.TXT", "READ.TXT", false},
      {"?", "A", true},
      {"?", "AB", false},
      {"FILE????", "FILE", true},  // ? at the end of a part: also none
      {"FILE????", "FILE1234", true},
      {"FILE????", "FILE12345", false},
      {"F?LE", "FLE", false},  // inside a part: exactly one
      {"*.?", "A.B", true},
      {"*.?", "A", true},
      {"*.?", "A.BC", false},
      {"readme.txt", "README.TXT", true},
      {"\x82T\x82.DOC", "\x90T\x90.DOC", true},  // é and É through code page 437
      {"\x83.DOC", "A.DOC", false},              // â has no upper case there
      {"*.T*T", "A.TXT", true},
      {"*.TXT", "TXT.EXE", false},
      {"TX*.TXT", "TXT.TXT", true},
      {"A*B*C", "AXBYC", true},
      {"A*B*C", "AXBYD", false},
      {"", "README.TXT", false},
  };
  for (const auto& c : cases) {
    DosWildcard wildcard(c.pattern);
    EXPECT_EQ(wildcard.Matches(c.name), c.matches) << c.pattern << " against " << c.name;
    // The quick test on the whole line never turns a match away.
    std::string line = std::string(c.name) + std::string(67 - std::string(c.name).size(), ' ');
    // The quick test may let a wrong line through, since Matches still decides. If it rejected a
    // line whose name does match, the left side would turn false and the case would fail.
    EXPECT_EQ(wildcard.MayMatchLine(line, 12) && wildcard.Matches(c.name), c.matches)
        << c.pattern << " against the line of " << c.name;
  }
}

TEST(FindQueryTest, RangesTakeTheirFormsAndRefuseTheRest) {
  // The upper bound of a size given without one: both 100 and 10K- run up to this value.
  constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
  const struct {
    // A pointer to the parser lets sizes, dates and disks share one table, so the three must keep
    // the same signature.
    std::optional<FindRange> (*parse)(std::string_view);
    const char* text;
    // When false, the two bounds are placeholders and are not compared.
    bool taken;
    // Inclusive bounds. Dates are written as year, month, day in one number, so they compare as
    // plain integers: 1993-03 becomes 19930301 to 19930331. A lone disk 12 means 12 to 12, unlike
    // a lone size. An open end is taken for sizes but refused for dates and disks. 4g is
    // 4294967296, beyond 32 bits, hence the 64-bit shifts.
    std::uint64_t low, high;
  } cases[] = {
      {ParseSizeRange, "100", true, 100, Max},
      {ParseSizeRange, "100-200", true, 100, 200},
      {ParseSizeRange, "1K-2m", true, 1024, 2 * 1024 * 1024},
      {ParseSizeRange, "0-0", true, 0, 0},
      {ParseSizeRange, "10K-", true, 10240, Max},
      {ParseSizeRange, "200-100", false, 0, 0},
      {ParseSizeRange, "K", false, 0, 0},
      {ParseSizeRange, "1G", true, 1u << 30, Max},
      {ParseSizeRange, "4g-5G", true, std::uint64_t{4} << 30, std::uint64_t{5} << 30},
      {ParseSizeRange, "1T", false, 0, 0},
      {ParseSizeRange, "-5", false, 0, 0},
      {ParseSizeRange, "1234567890123", false, 0, 0},
      {ParseDateRange, "1993", true, 19930101, 19931231},
      {ParseDateRange, "1993-03", true, 19930301, 19930331},
      {ParseDateRange, "1993-03-07", true, 19930307, 19930307},
      {ParseDateRange, "1993-1995", true, 19930101, 19951231},
      {ParseDateRange, "1993-06-1994-02-10", true, 19930601, 19940210},
      {ParseDateRange, "1993-03-07-1993-03", true, 19930307, 19930331},
      {ParseDateRange, "1995-1993", false, 0, 0},
      {ParseDateRange, "1993-13", false, 0, 0},
      {ParseDateRange, "1993-00", false, 0, 0},
      {ParseDateRange, "1993-3", false, 0, 0},
      {ParseDateRange, "1993-03-32", false, 0, 0},
      {ParseDateRange, "93", false, 0, 0},
      {ParseDateRange, "1993-1994-1995", false, 0, 0},
      {ParseDateRange, "1993-", false, 0, 0},
      {ParseDateRange, "", false, 0, 0},
      {ParseDiskRange, "12", true, 12, 12},
      {ParseDiskRange, "3-40", true, 3, 40},
      {ParseDiskRange, "40-3", false, 0, 0},
      {ParseDiskRange, "A", false, 0, 0},
      {ParseDiskRange, "3-", false, 0, 0},
  };
  for (const auto& c : cases) {
    std::optional<FindRange> range = c.parse(c.text);
    // ASSERT leaves the test at the first disagreement, so the bounds below are never read from an
    // empty optional.
    ASSERT_EQ(range.has_value(), c.taken) << c.text;
    if (!range) continue;
    EXPECT_EQ(range->low, c.low) << c.text;
    EXPECT_EQ(range->high, c.high) << c.text;
  }
}

TEST(FindQueryTest, ArgumentsInAnyOrderAndEachMistakeNamed) {
  std::string message;
  // The values of options stand among the other arguments, so the parser must consume each one
  // with its option and not take it for a name or pattern.
  std::vector<std::string_view> all = {"cat",    "*.TXT", "--format", "json", "--attr", "ah",  "--no-archives",
                                       "--disk", "2-9",   "--size",   "1K",   "--date", "1994"};
  std::optional<FindQuery> query = ParseFindArguments(all, message);
  ASSERT_TRUE(query) << message;
  EXPECT_EQ(query->catalogue, "cat");
  EXPECT_EQ(query->pattern, "*.TXT");
  EXPECT_EQ(query->format, FindFormat::Json);
  // Given as ah: letters are stored in upper case.
  EXPECT_EQ(query->attributes, "AH");
  EXPECT_EQ(query->members, ArchiveMembers::None);
  EXPECT_EQ(query->disk->low, 2u);
  EXPECT_EQ(query->size->low, 1024u);
  // A lone year reaches to its last day, so 1994 ends at 19941231.
  EXPECT_EQ(query->date->high, 19941231u);
  // The shell passes UTF-8, where é is the bytes C3 A9; the query holds the single code page 437
  // byte 82, the form that catalogue names use.
  EXPECT_EQ(ParseFindArguments(std::vector<std::string_view>{"CAT", "\xC3\xA9*"}, message)->pattern, "\x82*");

  const struct {
    // In CAT --size 1 the 1 is consumed as the size, so the pattern is what is missing. An empty
    // pattern is refused with the same message as an absent one.
    std::vector<std::string_view> arguments;
    const char* message;
  } refused[] = {
      {{"CAT"}, "a catalogue name and a pattern"},
      {{"CAT", ""}, "a catalogue name and a pattern"},
      {{"CAT", "--size", "1"}, "a catalogue name and a pattern"},
      {{"CAT", "*", "--size"}, "--size needs a value"},
      {{"CAT", "*", "--attr", "AX"}, "--attr takes attribute letters"},
      {{"CAT", "*", "--attr", ""}, "--attr takes attribute letters"},
      {{"CAT", "*", "--format", "xml"}, "--format takes text, csv or json"},
      {{"CAT", "*", "--disk", "x"}, "--disk takes"},
      {{"CAT", "*", "--date", "May"}, "--date takes"},
      {{"CAT", "*", "--in-archives", "--no-archives"}, "given once"},
      {{"CAT", "*", "--fast"}, "unknown argument \"--fast\""},
      {{"CAT", "*", "extra"}, "unknown argument \"extra\""},
  };
  for (const auto& c : refused) {
    // The string is shared by all cases; without clearing it, a refusal that wrote nothing could
    // pass on the text of the case before, as the first three expect the same words.
    message.clear();
    EXPECT_FALSE(ParseFindArguments(c.arguments, message)) << c.message;
    // Looks for a part of the message, so the wording around it may change freely.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace

}  // namespace calvo
