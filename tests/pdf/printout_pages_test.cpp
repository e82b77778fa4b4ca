// Reading a printer stream into pages: what the paper would show.
#include "pdf/printout_pages.h"

#include <gtest/gtest.h>

namespace calvo {

namespace {

std::vector<std::string> Texts(const Printout& printout) {
  std::vector<std::string> pages;
  for (const PrintedPage& page : printout.pages) pages.push_back(PageText(page));
  return pages;
}

// The bold cells of a one-line page as '^' under the text, blanks elsewhere.
std::string BoldMarks(const PrintedLine& line) {
  std::string marks;
  for (const PrintedCell& cell : line) marks += cell.bold ? '^' : ' ';
  return marks;
}

}  // namespace

TEST(PrintoutPages, PagesTextAndControlBytes) {
  struct Case {
    const char* what;
    std::string stream;
    std::vector<std::string> pages;
  } cases[] = {
      {"nothing", "", {}},
      {"empty listing: one line and a form feed", "=====\r\n\f\r\n", {"=====\n"}},
      {"the line end after a form feed is the next page's first line", "A\r\n\f\r\nB\r\n\f\r\n", {"A\n", "\nB\n"}},
      {"blank lines after the last form feed make no page", "A\r\n\f\r\n\r\n  \r\n", {"A\n"}},
      {"text after the last form feed is a last page", "A\r\n\fB\r\n", {"A\n", "B\n"}},
      {"form feed alone is a blank page", "\f", {""}},
      {"ESC letters and parameters never print",
       "\x1bx\x01"
       "A\x1b!\x08"
       "B\x1b@C\x1b-\x01"
       "D\x1b"
       "4E\x1bW\x01"
       "F\r\n",
       {"ABCDEF\n"}},
      {"bit image data skipped", std::string("A\x1b*\x00\x03\x00XYZB\r\n", 11), {"AB\n"}},
      {"other control bytes never print",
       std::string("A\x01\x00\x07\x0e\x0f\x12\x14\x7f"
                   "B\r\n",
                   13),
       {"AB\n"}},
      {"ESC at the very end", "A\x1b", {"A\n"}},
      {"bare LF ends the line too", "A\nB\n", {"A\nB\n"}},
      {"CR returns the carriage", "ABC\rx\r\n", {"xBC\n"}},
      {"tab to the next multiple of 8", "A\tB\r\n", {"A       B\n"}},
      {"backspace steps back", "AB\bC\r\n", {"AC\n"}},
      {"trailing blanks dropped", "A   \r\n   \r\n", {"A\n"}},
      {"CP437 glyphs", "\xc9\xcd\xbb \x82t\xe9 \x9c\r\n", {"╔═╗ étΘ £\n"}},
      {"column 81 starts the next line", std::string(81, 'x') + "\r\n", {std::string(80, 'x') + "\nx\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(ReadPrintout(c.stream, 64)), c.pages) << c.what;
}

TEST(PrintoutPages, EmphasizedAndDoubleStrikeAreBold) {
  struct Case {
    std::string stream;
    const char* marks;
  } cases[] = {
      {"a\x1bGb\x1bHc\x1b"
       "Ed\x1b"
       "Fe",
       " ^ ^ "},
      {"\x1bG\x1b"
       "Ea\x1bHb\x1b"
       "Fc",
       "^^ "},                 // both on: bold until both are off
      {"\x1bGa\x1b@b", "^ "},  // reset
      {"abc\rab", "^^ "},      // struck twice
  };
  for (const Case& c : cases) {
    Printout printout = ReadPrintout(c.stream, 64);
    ASSERT_EQ(printout.pages.size(), 1u) << c.stream;
    EXPECT_EQ(BoldMarks(printout.pages[0].lines[0]), c.marks) << c.stream;
  }
}

TEST(PrintoutPages, LongPagesGoOnToTheNextSheet) {
  std::string stream;
  for (int i = 1; i <= 12; ++i) stream += "L" + std::to_string(i) + "\r\n";
  stream += "\f\r\n";
  Printout printout = ReadPrintout(stream, 10);
  ASSERT_EQ(printout.pages.size(), 2u);
  EXPECT_EQ(printout.pages[0].lines.size(), 10u);
  EXPECT_EQ(PageText(printout.pages[1]), "L11\nL12\n");

  // A full sheet followed by its form feed ejects no blank sheet.
  std::string full;
  for (int i = 0; i < 10; ++i) full += "x\r\n";
  EXPECT_EQ(ReadPrintout(full + "\f\r\n", 10).pages.size(), 1u);
}

TEST(PrintoutPages, LabelJobsKeepWholeLabelsOnASheet) {
  auto label = [](int n) {
    std::string l = "\x1bG";
    l += "  DISK # " + std::to_string(n) + "\r\n";
    for (int i = 0; i < 4; ++i) l += "  \r\n";
    return l + "  \x1bH\r\n";
  };
  std::string stream =
      "\x1bG\x1b"
      "E";
  for (int n = 1; n <= 11; ++n) stream += label(n);
  stream +=
      "\x1bH\x1b"
      "F\r\n";
  // 64 lines a sheet hold ten labels of six lines; the eleventh starts a sheet.
  Printout printout = ReadPrintout(stream, 64);
  EXPECT_EQ(printout.kind, PrintoutKind::Labels);
  ASSERT_EQ(printout.pages.size(), 2u);
  EXPECT_EQ(LineText(printout.pages[0].lines[54]), "  DISK # 10");
  EXPECT_EQ(LineText(printout.pages[1].lines[0]), "  DISK # 11");
  EXPECT_EQ(BoldMarks(printout.pages[1].lines[0]), std::string(11, '^'));
  EXPECT_EQ(ReadPrintout("=====\r\n\f\r\n", 64).kind, PrintoutKind::Listing);
}

// The stream read in pieces as they come from a pipe: a piece may end
// anywhere, inside an escape sequence too, and each page is handed over as
// soon as its form feed is read.
TEST(PrintoutPages, PiecesReadAsTheWholeAndPagesComeAtTheirFormFeed) {
  using namespace std::string_literals;
  // Parameters of ESC x and ESC $, a bit image of 2 columns of 3 bytes,
  // tab stops to their NUL, bold; a line past column 80, a tab and a
  // backspace; bold left on; ESC as the last byte.
  const std::string listing =
      "A\x1bx\x01"
      "B\x1b$\x10\x00"
      "C\x1b*\x21\x02\x00"
      "123456D\x1b"
      "B\x08\x10\x00"
      "E\x1bG"
      "F\x1bHG\r\n\f\r\n"s +
      std::string(90, 'x') +
      "\r\n\t\bH\x1b"
      "E\x0c"
      "I\x1b";
  std::string labels =
      "\x1bG\x1b"
      "E  DISK # 1\r\n\x1bH\x1b"
      "F  \r\n";
  for (const std::string& stream : {listing, labels, std::string("\x1bG\x1b"), std::string()}) {
    const Printout whole = ReadPrintout(stream, 64);
    for (std::size_t size = 1; size <= 7; ++size) {
      std::vector<PrintedPage> pages;
      PrintoutReader reader(64, [&](PrintoutKind, const PrintedPage& page) { pages.push_back(page); });
      for (std::size_t at = 0; at < stream.size(); at += size) reader.Feed(std::string_view(stream).substr(at, size));
      reader.Finish();
      Printout pieces{reader.Kind(), pages};
      EXPECT_EQ(pieces.kind, whole.kind) << size;
      EXPECT_EQ(Texts(pieces), Texts(whole)) << size;
      ASSERT_EQ(pieces.pages.size(), whole.pages.size()) << size;
      for (std::size_t p = 0; p < whole.pages.size(); ++p)
        for (std::size_t l = 0; l < whole.pages[p].lines.size(); ++l)
          EXPECT_EQ(BoldMarks(pieces.pages[p].lines[l]), BoldMarks(whole.pages[p].lines[l])) << size;
    }
  }
  EXPECT_EQ(Texts(ReadPrintout(listing, 64)),
            (std::vector<std::string>{
                "ABCDEFG\n", "\n" + std::string(80, 'x') + "\n" + std::string(10, 'x') + "\n       H\n", "I\n"}));

  int handed = 0;
  PrintoutReader reader(64, [&](PrintoutKind, const PrintedPage&) { ++handed; });
  reader.Feed("PAGE 1\r\n\f");
  EXPECT_EQ(handed, 1);
  reader.Feed("PAGE 2\r\n");
  EXPECT_EQ(handed, 1);
  reader.Finish();
  EXPECT_EQ(handed, 2);
}

}  // namespace calvo
