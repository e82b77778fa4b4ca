// The number rules of the disk form, one row per case.
#include <gtest/gtest.h>

#include "acquire/disk_number.h"
#include "forms/disk_record_form.h"

namespace calvo {

namespace {

struct Typed {
  const char* typed;
  const char* accepted;  // "" when refused
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Typed;
// without it a failing row prints as raw bytes.
void PrintTo(const Typed& row, std::ostream* out) { *out << '"' << row.typed << '"'; }

class AcceptedDiskNumberTest : public ::testing::TestWithParam<Typed> {};

TEST_P(AcceptedDiskNumberTest, GivesTheFiveDigitFormOrNothing) {
  EXPECT_EQ(AcceptedDiskNumber(GetParam().typed), GetParam().accepted) << GetParam().typed;
}

// Length counts apart from value: 00007 passes with its zeros, while 000017 is refused at six
// digits although 17 would fit.
INSTANTIATE_TEST_SUITE_P(Rows, AcceptedDiskNumberTest,
                         ::testing::Values(Typed{"7", "00007"}, Typed{"00007", "00007"}, Typed{"12", "00012"},
                                           Typed{"99999", "99999"}, Typed{"1", "00001"}, Typed{"", ""}, Typed{"0", ""},
                                           Typed{"00000", ""}, Typed{"000017", ""}, Typed{"100000", ""},
                                           Typed{"1A", ""}, Typed{" 7", ""}, Typed{"7^", ""}));

// An empty string stands for no number at either end: 0 lies below the first one, and 100000 would
// need a sixth digit.
TEST(ProposedDiskNumber, StopsAtTheLastFiveDigitNumber) {
  EXPECT_EQ(ProposedDiskNumber(1), "00001");
  EXPECT_EQ(ProposedDiskNumber(12), "00012");
  EXPECT_EQ(ProposedDiskNumber(99999), "99999");
  EXPECT_EQ(ProposedDiskNumber(100000), "");
  EXPECT_EQ(ProposedDiskNumber(0), "");
}

// Unlike a disk number, an empty field is accepted here.
TEST(AcceptedSetField, HoldsUpToThreeDigits) {
  EXPECT_TRUE(AcceptedSetField(""));
  EXPECT_TRUE(AcceptedSetField("1"));
  EXPECT_TRUE(AcceptedSetField("999"));
  EXPECT_FALSE(AcceptedSetField("1000"));
  EXPECT_FALSE(AcceptedSetField("1 "));
  EXPECT_FALSE(AcceptedSetField("^"));
  EXPECT_FALSE(AcceptedSetField("A"));
}

}  // namespace

}  // namespace calvo
