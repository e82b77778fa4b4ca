// Reading a printer stream into pages: what the paper would show.
#include "pdf/printout_pages.h"

#include <gtest/gtest.h>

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
      {"the line end after a form feed is the next page's first line",
       "A\r\n\f\r\nB\r\n\f\r\n", {"A\n", "\nB\n"}},
      {"blank lines after the last form feed make no page", "A\r\n\f\r\n\r\n  \r\n", {"A\n"}},
      {"text after the last form feed is a last page", "A\r\n\fB\r\n", {"A\n", "B\n"}},
      {"form feed alone is a blank page", "\f", {""}},
      {"ESC letters and parameters never print",
       "\x1bx\x01" "A\x1b!\x08" "B\x1b@C\x1b-\x01" "D\x1b" "4E\x1bW\x01" "F\r\n", {"ABCDEF\n"}},
      {"bit image data skipped", std::string("A\x1b*\x00\x03\x00XYZB\r\n", 11), {"AB\n"}},
      {"other control bytes never print", std::string("A\x01\x00\x07\x0e\x0f\x12\x14\x7f" "B\r\n", 13),
       {"AB\n"}},
      {"ESC at the very end", "A\x1b", {"A\n"}},
      {"bare LF ends the line too", "A\nB\n", {"A\nB\n"}},
      {"CR returns the carriage", "ABC\rx\r\n", {"xBC\n"}},
      {"tab to the next multiple of 8", "A\tB\r\n", {"A       B\n"}},
      {"backspace steps back", "AB\bC\r\n", {"AC\n"}},
      {"trailing blanks dropped", "A   \r\n   \r\n", {"A\n"}},
      {"CP437 glyphs", "\xc9\xcd\xbb \x82t\xe9 \x9c\r\n", {"╔═╗ étΘ £\n"}},
      {"column 81 starts the next line", std::string(81, 'x') + "\r\n",
       {std::string(80, 'x') + "\nx\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(ReadPrintout(c.stream, 64)), c.pages) << c.what;
}

TEST(PrintoutPages, EmphasizedAndDoubleStrikeAreBold) {
  struct Case {
    std::string stream;
    const char* marks;
  } cases[] = {
      {"a\x1bGb\x1bHc\x1b" "Ed\x1b" "Fe", " ^ ^ "},
      {"\x1bG\x1b" "Ea\x1bHb\x1b" "Fc", "^^ "},  // both on: bold until both are off
      {"\x1bGa\x1b@b", "^ "},                   // reset
      {"abc\rab", "^^ "},                       // struck twice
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
  std::string stream = "\x1bG\x1b" "E";
  for (int n = 1; n <= 11; ++n) stream += label(n);
  stream += "\x1bH\x1b" "F\r\n";
  // 64 lines a sheet hold ten labels of six lines; the eleventh starts a sheet.
  Printout printout = ReadPrintout(stream, 64);
  EXPECT_EQ(printout.kind, PrintoutKind::Labels);
  ASSERT_EQ(printout.pages.size(), 2u);
  EXPECT_EQ(LineText(printout.pages[0].lines[54]), "  DISK # 10");
  EXPECT_EQ(LineText(printout.pages[1].lines[0]), "  DISK # 11");
  EXPECT_EQ(BoldMarks(printout.pages[1].lines[0]), std::string(11, '^'));
  EXPECT_EQ(ReadPrintout("=====\r\n\f\r\n", 64).kind, PrintoutKind::Listing);
}
