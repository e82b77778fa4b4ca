#include "search/find_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvo {

namespace {

// Every occurrence from the finder, hopping one place past each, against
// the standard library's search.
std::vector<std::size_t> AllHits(std::string_view haystack, std::string_view text) {
  const TextFinder finder(text);
  std::vector<std::size_t> hits;
  for (std::size_t at = finder.Find(haystack, 0); at != std::string_view::npos; at = finder.Find(haystack, at + 1))
    hits.push_back(at);
  return hits;
}

std::vector<std::size_t> ExpectedHits(std::string_view haystack, std::string_view text) {
  std::vector<std::size_t> hits;
  for (std::size_t at = haystack.find(text); at != std::string_view::npos && at < haystack.size();
       at = haystack.find(text, at + 1))
    hits.push_back(at);
  return hits;
}

// A haystack of near misses: every prefix and suffix of the text, the text
// with one byte changed, catalogue filler, and whole copies at odd places,
// so the wide compares meet hits, false candidates and the tail.
std::string NearMisses(std::string_view text, std::size_t length) {
  std::string hay;
  unsigned state = 7;
  while (hay.size() < length) {
    state = state * 1103515245u + 12345u;
    switch ((state >> 16) % 6) {
      case 0:
        hay += text.substr(0, (state >> 8) % (text.size() + 1));
        break;
      case 1:
        hay += text.substr((state >> 8) % (text.size() + 1));
        break;
      case 2: {
        std::string changed(text);
        if (!changed.empty()) changed[(state >> 8) % changed.size()] ^= 1;
        hay += changed;
        break;
      }
      case 3:
        hay += "   58928 Bytes   05-24-2002 ";
        break;
      case 4:
        hay += text;
        break;
      default:
        hay += static_cast<char>(state >> 24);
        break;
    }
  }
  hay.resize(length);
  return hay;
}

TEST(TextFinder, FindsWhatTheStandardSearchFinds) {
  const std::vector<std::string> texts = {"Q",
                                          "EE",
                                          "EXE",
                                          "QZJX",
                                          "NEEDLE.TXT",
                                          "AUTOEXEC.BAT",
                                          "AAAAAAAA",
                                          "1  ",
                                          " Bytes",
                                          "\x80\xE1",
                                          std::string("\0\0\0", 3),
                                          "A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A.A"};
  // Lengths around the wide steps of 16, 32 and 64 places.
  for (const std::string& text : texts)
    for (std::size_t length : {0u, 1u, 15u, 31u, 63u, 64u, 65u, 127u, 1000u, 4099u}) {
      const std::string hay = NearMisses(text, length);
      EXPECT_EQ(AllHits(hay, text), ExpectedHits(hay, text)) << text << " in " << length << " bytes";
    }
}

TEST(TextFinder, FromAndTheEnds) {
  struct Case {
    std::string_view hay, text;
    std::size_t from, found;
  };
  const std::size_t none = std::string_view::npos;
  const std::string LongRun = std::string(96, 'X') + "QZJX";
  for (const Case& c : std::vector<Case>{
           {"ABCD", "CD", 0, 2},     // the last place there is
           {"ABCD", "CD", 2, 2},     // from the hit itself
           {"ABCD", "CD", 3, none},  // too little left
           {"ABCD", "ABCDE", 0, none},
           {"ABCD", "", 1, 1},     // an empty text is found where asked
           {"ABCD", "", 4, none},  // but not past the last byte
           {"", "A", 0, none},
           {LongRun, "QZJX", 0, 96},  // past two wide steps
       }) {
    EXPECT_EQ(TextFinder(c.text).Find(c.hay, c.from), c.found) << c.text << " from " << c.from;
  }
}

// The bytes compared first are the rare ones: never a blank or a digit
// where the text has a letter, and two different bytes where it has them.
TEST(TextFinder, ComparesTheRarestBytesFirst) {
  struct Case {
    std::string_view text;
    char rarest, second;
  };
  for (const Case& c : std::vector<Case>{
           {"EXE", 'X', 'E'},
           {"TXT", 'X', 'T'},
           {"1995 Q", 'Q', '1'},
           {"00012", '0', '1'},
           {"README.#1", '#', 'M'},
           {"EEEE", 'E', 'E'},
       }) {
    const TextFinder finder(c.text);
    EXPECT_EQ(c.text[finder.RarestOffset()], c.rarest) << c.text;
    EXPECT_EQ(c.text[finder.SecondOffset()], c.second) << c.text;
    EXPECT_NE(finder.RarestOffset(), finder.SecondOffset()) << c.text;
  }
}

}  // namespace

}  // namespace calvo
