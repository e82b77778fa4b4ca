#include "text/text_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "text/cp437.h"

namespace calvo {

namespace {

// Byte by byte through the glyph table, the plain way.
std::string GlyphByGlyph(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += Cp437Utf8(static_cast<unsigned char>(c)).View();
  return out;
}

// Runs of bytes that are their own UTF-8, broken by every other code at
// every place of the 16-byte steps, come out as the glyph table says.
TEST(TextOutput, Cp437ComesOutAsTheGlyphTableSays) {
  for (int code = 0; code < 256; ++code)
    for (std::size_t place : {0u, 1u, 15u, 16u, 17u, 31u, 40u}) {
      std::string text(41, 'A');
      text[place] = static_cast<char>(code);
      TextOutput out(-1);
      out.AppendCp437(text);
      out.AppendCp437(text.substr(0, place + 1));
      EXPECT_EQ(out.text(), GlyphByGlyph(text) + GlyphByGlyph(text.substr(0, place + 1)))
          << "code " << code << " at " << place;
    }
}

TEST(TextOutput, WritesAllAndReportsAFailedWrite) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    TextOutput out(ends[1]);
    out.text() += "one\n";
    out.Written();                  // far below a flush: still held
    out.AppendCp437("\x01\xFE\n");  // a line feed too is a glyph
    out.text() += '\n';
    EXPECT_TRUE(out.Finish());
  }
  char got[64] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 14);
  EXPECT_EQ(std::string(got), "one\n\xE2\x98\xBA\xE2\x96\xA0\xE2\x97\x99\n");
  ::close(ends[0]);

  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  TextOutput out(ends[1]);
  out.text() = std::string(TextOutput::FlushBytes, 'x');
  out.Written();  // full: written out, and the reader is gone
  EXPECT_TRUE(out.Failed());
  EXPECT_NE(out.error(), "");
  out.text() += "more";
  EXPECT_FALSE(out.Finish());
  std::signal(SIGPIPE, previous);
  ::close(ends[1]);
}

}  // namespace

}  // namespace calvo
