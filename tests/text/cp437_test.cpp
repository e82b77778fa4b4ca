#include "text/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace calvo {

namespace {

// These three codes all become a space, so they are left out of the check for repeats.
bool IsBlankCode(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

TEST(Cp437, EveryCodeButTheBlanksHasItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t cp = Cp437ToUnicode(static_cast<unsigned char>(code));
    if (IsBlankCode(code)) {
      EXPECT_EQ(cp, U' ') << "code " << code;
      continue;
    }
    // The insert's second value is false when an earlier code already gave this character.
    EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " repeats U+" << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Cp437, NoCodeBecomesAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    char32_t cp = Cp437ToUnicode(static_cast<unsigned char>(code));
    // Besides 0x00 to 0x1F and 0x7F, the range 0x80 to 0x9F is refused, as Unicode has control
    // characters there too.
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp >= 0xA0)) << "code " << code;
    char ascii = Cp437ToAscii(static_cast<unsigned char>(code));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "code " << code;
  }
}

struct Known {
  unsigned char code;
  char32_t unicode;
  char ascii;
};

TEST(Cp437, KnownGlyphsAndStandIns) {
  const Known table[] = {
      {0x01, U'\u263A', 'o'}, {0x10, U'\u25BA', '>'}, {0x18, U'\u2191', '^'}, {0x1F, U'\u25BC', 'v'},
      {0x41, U'A', 'A'},      {0x7F, U'\u2302', '^'}, {0x82, U'\u00E9', 'e'}, {0xB3, U'\u2502', '|'},
      {0xBA, U'\u2551', '|'}, {0xBB, U'\u2557', '+'}, {0xC4, U'\u2500', '-'}, {0xC9, U'\u2554', '+'},
      {0xCD, U'\u2550', '='}, {0xDA, U'\u250C', '+'}, {0xD9, U'\u2518', '+'}, {0xDB, U'\u2588', '#'},
      {0xDC, U'\u2584', '#'}, {0xDF, U'\u2580', '#'}, {0xB0, U'\u2591', '#'}, {0xE1, U'\u00DF', 'B'},
      {0xFE, U'\u25A0', '#'},
  };
  for (const Known& k : table) {
    EXPECT_EQ(Cp437ToUnicode(k.code), k.unicode) << "code " << int{k.code};
    EXPECT_EQ(Cp437ToAscii(k.code), k.ascii) << "code " << int{k.code};
  }
}

TEST(Cp437, LatinLettersGoBackToTheirCodes) {
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'\u00C7'), 0x80);
  EXPECT_EQ(UnicodeToCp437(U'z'), 'z');
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // no euro sign on the PC
  // A control character has no code, even though code 0x07 itself has a glyph.
  EXPECT_EQ(UnicodeToCp437(U'\u0007'), -1);
}

TEST(Cp437, EveryGlyphIsOneColumnWideUnderUtf8) {
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(code)))), 1) << "code " << code;
  EXPECT_TRUE(LocaleShowsCp437());
  // Put back so that later tests in the process do not run under UTF-8.
  std::setlocale(LC_ALL, "C");
}

TEST(Cp437, PlainCLocaleFallsBackToAscii) {
  std::setlocale(LC_ALL, "C");
  EXPECT_FALSE(LocaleShowsCp437());
}

TEST(Cp437, GlyphsAsUtf8) {
  EXPECT_EQ(Cp437Glyph(0xC9, true), "\xe2\x95\x94");
  EXPECT_EQ(Cp437Glyph(0x82, true), "\xc3\xa9");
  EXPECT_EQ(Cp437Glyph('x', true), "x");
  EXPECT_EQ(Cp437Glyph(0xC9, false), "+");
}

}  // namespace

}  // namespace calvo
