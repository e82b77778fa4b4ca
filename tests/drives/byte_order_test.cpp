// The little-endian writers beside the readers: what one writes the other
// reads back, and a field outside the buffer is neither read nor written.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

TEST(ByteOrderTest, WritersAndReadersAgreeAndStayInsideTheBuffer) {
  std::array<std::uint8_t, 6> bytes{};
  WriteLe16(bytes, 0, 0xBEEF);
  WriteLe32(bytes, 2, 0x12345678);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0xEF, 0xBE, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(ReadLe16(bytes, 0), 0xBEEF);
  EXPECT_EQ(ReadLe32(bytes, 2), 0x12345678u);
  const std::array<std::uint8_t, 9> wide{0, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
  EXPECT_EQ(ReadLe64(wide, 1), 0x0123456789ABCDEFu);
  for (std::size_t offset : {std::size_t{2}, std::size_t{9}, SIZE_MAX - 7}) EXPECT_EQ(ReadLe64(wide, offset), 0u);
  // The big-endian readers read the same bytes the other way round.
  EXPECT_EQ(ReadBe16(bytes, 0), 0xEFBE);
  EXPECT_EQ(ReadBe32(bytes, 2), 0x78563412u);

  struct Case {
    std::size_t offset;
    bool wide;
  } outside[] = {{5, false}, {6, false}, {3, true}, {6, true}, {SIZE_MAX - 1, false}, {SIZE_MAX - 3, true}};
  for (const Case& c : outside) {
    std::array<std::uint8_t, 6> before = bytes;
    if (c.wide) {
      WriteLe32(bytes, c.offset, 0xFFFFFFFF);
      EXPECT_EQ(ReadLe32(bytes, c.offset), 0u) << c.offset;
      EXPECT_EQ(ReadBe32(bytes, c.offset), 0u) << c.offset;
    } else {
      WriteLe16(bytes, c.offset, 0xFFFF);
      EXPECT_EQ(ReadLe16(bytes, c.offset), 0u) << c.offset;
      EXPECT_EQ(ReadBe16(bytes, c.offset), 0u) << c.offset;
    }
    EXPECT_EQ(bytes, before) << c.offset;
  }
}

}  // namespace

}  // namespace calvo
