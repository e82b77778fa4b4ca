// The one UTF-8 decoder, over a table of well-formed and malformed input,
// and the conversions to code page 437 that read through it.
#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"
#include "text/utf8.h"

namespace calvo {

namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  Utf8Form form;
  char32_t codePoint;  // when a Character
  std::size_t length;
};

TEST(Utf8, DecodesStrictly) {
  const DecodeCase cases[] = {
      {"ascii", "A", Utf8Form::Character, U'A', 1},
      {"zero byte", std::string(1, '\0'), Utf8Form::Character, 0, 1},
      {"two bytes", "\xC3\xA9", Utf8Form::Character, U'\u00E9', 2},
      {"three bytes", "\xE2\x94\x80", Utf8Form::Character, U'\u2500', 3},
      {"four bytes", "\xF0\x9F\x98\x80", Utf8Form::Character, U'\U0001F600', 4},
      {"highest", "\xF4\x8F\xBF\xBF", Utf8Form::Character, U'\U0010FFFF', 4},
      {"only the front counts", "\xC3\xA9\x80", Utf8Form::Character, U'\u00E9', 2},
      {"overlong two", "\xC1\x81", Utf8Form::Invalid, 0, 1},
      {"overlong zero", "\xC0\x80", Utf8Form::Invalid, 0, 1},
      {"overlong three", "\xE0\x81\x81", Utf8Form::Invalid, 0, 1},
      {"overlong four", "\xF0\x80\x81\x81", Utf8Form::Invalid, 0, 1},
      {"surrogate", "\xED\xA0\x80", Utf8Form::Invalid, 0, 1},
      {"last before surrogates", "\xED\x9F\xBF", Utf8Form::Character, U'\uD7FF', 3},
      {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8Form::Invalid, 0, 1},
      {"no such lead", "\xF5\x80\x80\x80", Utf8Form::Invalid, 0, 1},
      {"stray continuation", "\x80", Utf8Form::Invalid, 0, 1},
      {"broken after two", "\xE2\x94Z", Utf8Form::Invalid, 0, 2},
      {"broken after three", "\xF0\x9F\x98Z", Utf8Form::Invalid, 0, 3},
      {"truncated three", "\xE2\x94", Utf8Form::Truncated, 0, 2},
      {"truncated four", "\xF0\x9F", Utf8Form::Truncated, 0, 2},
      {"lead alone", "\xC3", Utf8Form::Truncated, 0, 1},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.form, c.form);
    EXPECT_EQ(got.length, c.length);
    if (c.form == Utf8Form::Character) {
      EXPECT_EQ(got.codePoint, c.codePoint);
    }
    EXPECT_EQ(IsUtf8(c.bytes), c.form == Utf8Form::Character && c.length == c.bytes.size());
  }
}

// Typed text becomes code page 437 where it has the character; every other
// byte, the malformed ones included, is kept as it is.
TEST(Utf8, TypedTextKeepsWhatIsNotACharacterOfThePage) {
  const struct {
    std::string utf8, cp437;
  } cases[] = {
      {"CAF\xC3\xA9", "CAF\x82"},
      {"\xE2\x95\x94\xE2\x95\x90", "\xC9\xCD"},
      {"\xC1\x81", "\xC1\x81"},                  // an overlong "A" is no "A"
      {"\xED\xA0\x80", "\xED\xA0\x80"},          // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // a character the page lacks
      {"\xE2\x94", "\xE2\x94"},                  // truncated
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace

}  // namespace calvo
