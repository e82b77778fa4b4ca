/*
 * Checks that SortTexts puts an inclusive range of the global TextArray into unsigned byte order
 * and leaves the elements around it alone. A test fills the array from element 1, sorts by index,
 * then compares a copy of the elements with the expected list. The array outlives each test, so
 * the fixture resets the shared state before and after; small tables cover the bounds and the byte
 * order, large inputs the long runs.
 */
#include "catalog/sort_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/shared_state.h"

namespace calvo {

namespace {

class SortTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }

  // Puts texts into elements 1..n, marks element 0 and the one after.
  void Fill(const std::vector<std::string>& texts) {
    // The two marker texts show a sort that strays one element too far either way. The array needs
    // room for one element more than the texts.
    TextArray[0] = "element zero";
    for (std::size_t i = 0; i < texts.size(); ++i) TextArray[i + 1] = texts[i];
    TextArray[texts.size() + 1] = "after the range";
  }
  std::vector<std::string> Elements(std::size_t count) {
    return std::vector<std::string>(TextArray.begin() + 1, TextArray.begin() + 1 + static_cast<std::ptrdiff_t>(count));
  }
  void ExpectNeighboursKept(std::size_t count) {
    EXPECT_EQ(TextArray[0], "element zero");
    EXPECT_EQ(TextArray[count + 1], "after the range");
  }
};

struct SortCase {
  const char* name;
  std::vector<std::string> texts;
  std::int32_t low, high;
  std::vector<std::string> sorted;
};

void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }

// The parameter interface is added to the fixture, so the table cases get the same reset as the
// plain tests.
class SortTextsCaseTest : public SortTextsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTextsCaseTest, Orders) {
  const SortCase& c = GetParam();
  Fill(c.texts);
  SortTexts(c.low, c.high);
  EXPECT_EQ(Elements(c.texts.size()), c.sorted);
  ExpectNeighboursKept(c.texts.size());
}

// An empty, single or reversed range moves nothing, and a low bound of -3 is cut to 1, which keeps
// element 0 out of the sort. The byte 0xE9 must come after z; compared as signed characters it
// would come first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTextsCaseTest,
    ::testing::Values(SortCase{"EmptyRange", {"B", "A"}, 1, 0, {"B", "A"}},
                      SortCase{"OneElement", {"B", "A"}, 5, 5, {"B", "A"}},
                      SortCase{"LowAboveHigh", {"B", "A"}, 2, 1, {"B", "A"}},
                      SortCase{"TwoDescending", {"B", "A"}, 1, 2, {"A", "B"}},
                      SortCase{"TwoEqual", {"A", "A"}, 1, 2, {"A", "A"}},
                      SortCase{"UpperBeforeLower", {"apple", "Zebra"}, 1, 2, {"Zebra", "apple"}},
                      SortCase{"PrefixFirst", {"KEY ", "KEY", "KEYS"}, 1, 3, {"KEY", "KEY ", "KEYS"}},
                      SortCase{"LeadingBlankFirst", {"1", "A", " Z"}, 1, 3, {" Z", "1", "A"}},
                      SortCase{"HighBytesLast", {"\xE9", "z", "\x01", ""}, 1, 4, {"", "\x01", "z", "\xE9"}},
                      SortCase{"OnlyTheRange", {"D", "C", "B", "A"}, 2, 3, {"D", "B", "C", "A"}},
                      SortCase{"RangeCutToTheArray", {"B", "A"}, -3, 2, {"A", "B"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    std::string key = std::to_string(i);
    // Zero-filling to six digits makes byte order equal number order, so the list is built already
    // sorted. A number of more than six digits would make the fill length wrap around.
    keys.push_back(std::string(6 - key.size(), '0') + key + " DISK");
  }
  return keys;
}

TEST_F(SortTextsTest, TenThousandOrdered) {
  std::vector<std::string> keys = Keys(TextArrayLimit);
  std::copy(keys.begin(), keys.end(), TextArray.begin() + 1);
  SortTexts(1, TextArrayLimit);
  EXPECT_EQ(Elements(keys.size()), keys);
}

TEST_F(SortTextsTest, TenThousandReversed) {
  std::vector<std::string> keys = Keys(TextArrayLimit);
  std::copy(keys.rbegin(), keys.rend(), TextArray.begin() + 1);
  TextArray[0] = "element zero";
  SortTexts(1, TextArrayLimit);
  EXPECT_EQ(Elements(keys.size()), keys);
  EXPECT_EQ(TextArray[0], "element zero");
}

TEST_F(SortTextsTest, TenThousandEqual) {
  std::fill(TextArray.begin() + 1, TextArray.end(), "SAME KEY");
  SortTexts(1, TextArrayLimit);
  EXPECT_TRUE(
      std::all_of(TextArray.begin() + 1, TextArray.end(), [](const std::string& t) { return t == "SAME KEY"; }));
}

TEST_F(SortTextsTest, RangesPastTheArrayAreSafe) {
  Fill({"B", "A"});
  SortTexts(20000, 30000);
  // The high bound is cut to the array's end, so the unused empty elements take part. They come
  // first, and the three filled ones end up last as A, B, "after the range", since capitals sort
  // before small letters.
  SortTexts(1, 2'000'000'000);
  EXPECT_EQ(TextArray[1], "");  // the unused elements are empty and sort first
  EXPECT_EQ(TextArray[TextArrayLimit - 1], "B");
  EXPECT_EQ(TextArray[TextArrayLimit], "after the range");
  EXPECT_EQ(TextArray[0], "element zero");
}

TEST(TextOrder, ComparesUnsignedBytes) {
  EXPECT_TRUE(TextBefore("\x7F", "\x80"));
  EXPECT_FALSE(TextBefore("\x80", "\x7F"));
  EXPECT_TRUE(TextBefore("", "A"));
  EXPECT_FALSE(TextBefore("A", "A"));
  // The explicit length keeps the zero byte in the view, so 0 is compared with 1 in the second
  // place.
  EXPECT_TRUE(TextBefore(std::string_view("A\0", 2), "A\x01"));
}

}  // namespace

namespace {

// Long runs are sorted by keys taken after their shared prefix; texts that
// tie on the key, end inside it, hold zero bytes or high bytes there must
// still come out in byte order.
TEST_F(SortTextsTest, LongRunsSharingAPrefixSortInByteOrder) {
  const std::string tails[] = {"",
                               std::string(1, '\0'),
                               std::string("A\0", 2),
                               "A",
                               "AB",
                               "ABCDEFGH",
                               "ABCDEFGH\x01",
                               "ABCDEFGHI",
                               "ABCDEFGG\xFF",
                               "\xFF\xFF",
                               "Z",
                               "a"};
  std::vector<std::string> texts;
  // A fixed seed gives the same texts on each run, and the unsigned arithmetic wraps by
  // definition.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The 12 must match the number of tails. With seven digits there are at most 84 different
    // texts among 3000, so many are equal.
    texts.push_back("   COMMON" + tails[(seed >> 16) % 12] + std::to_string((seed >> 8) % 7));
  }
  texts.push_back("   COMMON");  // the shared prefix whole: shortest of all
  Fill(texts);
  SortTexts(1, static_cast<std::int32_t>(texts.size()));
  // The expected order comes from std::sort with TextBefore, the comparison checked on its own
  // above. Equal texts cannot be told apart, so an unstable sort is enough.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) { return TextBefore(a, b); });
  EXPECT_EQ(Elements(texts.size()), texts);
  ExpectNeighboursKept(texts.size());
}

}  // namespace

}  // namespace calvo
