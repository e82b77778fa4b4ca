// calvodir --pdf end to end, checked with poppler's tools: the text of every
// page, the page count, the embedded fonts and the paper.
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "pdf/pdf_render.h"
#include "pdf/printout_pages.h"
#include "support/child_process.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A listing of `pages` pages in the printed format: header, disk blocks with
// CP437 letters and box lines, the closing line and a form feed.
std::string ListingStream(int pages) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\r\n"; };
  int disk = 0;
  for (int page = 1; page <= pages; ++page) {
    std::string number = "PAGE # " + std::to_string(page);
    std::string header = "PRINT FILE: TEST";
    header.resize(33, ' ');
    header += "CALVORENTHE";
    header.resize(79 - number.size(), ' ');
    line(std::string(79, '='));
    line(header + number);
    line(std::string(79, '='));
    line("DISK #   DISK NAME & DESCRIPTION                      DISK TYPE      FREESPACE");
    line(std::string(79, '-'));
    for (int block = 0; block < 18; ++block) {
      char buffer[128];
      ++disk;
      std::snprintf(buffer, sizeof buffer, "%05d    %-40s %-9s      %8s", disk,
                    ("JEUX \x82t\xe9 \xc9\xcd\xbb " + std::to_string(disk)).c_str(), "3 1/2 HD", " 1457664");
      line(buffer);
      line("         Description, with \"quotes\" \x9c         DISK# 2 TO 5");
      line(std::string(79, '-'));
    }
    line(std::string(79, '='));
    line("\f");
  }
  return out;
}

// The printout's pages between form feeds as a reader sees them, and as
// pdftotext prints them: trailing blanks and blank lines at the top and
// bottom of a page dropped, a margin common to all lines taken away, and the
// form feed that pdftotext ends every page with dropped.
std::string Normalized(std::string text) {
  std::erase(text, '\f');
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  std::size_t indent = std::string::npos;
  for (std::size_t i = first; i < lines.size(); ++i)
    if (!lines[i].empty()) indent = std::min(indent, lines[i].find_first_not_of(' '));
  std::string out;
  for (std::size_t i = first; i < lines.size(); ++i) out += (lines[i].empty() ? "" : lines[i].substr(indent)) + "\n";
  return out;
}

std::string Pdf(const std::string& pdf, const std::string& tool, const std::string& options = "") {
  return RunCommand(tool + " " + options + " " + ShellQuoted(pdf) + " " + (tool == "pdftotext" ? "-" : ""));
}

int PageCount(const std::string& pdf) {
  std::smatch m;
  std::string info = Pdf(pdf, "pdfinfo");
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

std::string PageSize(const std::string& pdf) {
  std::smatch m;
  std::string info = Pdf(pdf, "pdfinfo");
  return std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+ x [0-9.]+)")) ? m[1].str() : "";
}

// Checks every page's text against the printout read by our own reader.
void ExpectPagesMatch(const std::string& stream, const std::string& pdf, const std::string& options) {
  Printout printout = ReadPrintout(stream, 64);
  ASSERT_EQ(PageCount(pdf), static_cast<int>(printout.pages.size()));
  for (std::size_t p = 0; p < printout.pages.size(); ++p) {
    std::string page = std::to_string(p + 1);
    std::string text = Pdf(pdf, "pdftotext", "-layout " + options + " -f " + page + " -l " + page);
    EXPECT_EQ(Normalized(text), Normalized(PageText(printout.pages[p]))) << "page " << page;
  }
}

std::string Calvodir(const std::string& arguments) { return std::string(CALVODIR_BINARY) + " " + arguments; }

}  // namespace

TEST(PdfOutput, ListingPagesTextCountAndFonts) {
  TempDir dir;
  std::string prn = dir.Path() + "/PRINTER.PRN", pdf = dir.Path() + "/listing.pdf";
  std::string stream = ListingStream(3);
  WriteWholeFile(prn, stream);
  RunCommand(Calvodir("--pdf " + ShellQuoted(prn) + " " + ShellQuoted(pdf) + " --paper a4"));

  // One page per form feed, and each page's text as between the form feeds.
  ASSERT_EQ(PageCount(pdf), 3);
  std::vector<std::string> between;
  for (std::size_t start = 0, ff; (ff = stream.find('\f', start)) != std::string::npos; start = ff + 1)
    between.push_back(stream.substr(start, ff - start));
  ASSERT_EQ(between.size(), 3u);
  for (int p = 1; p <= 3; ++p) {
    std::string page = std::to_string(p);
    std::string text = Pdf(pdf, "pdftotext", "-layout -f " + page + " -l " + page);
    std::string expected;
    for (char c : between[p - 1]) {
      // CP437 in the stream, UTF-8 from pdftotext.
      const char* glyph = c == '\x82'   ? "é"
                          : c == '\xe9' ? "Θ"
                          : c == '\xc9' ? "╔"
                          : c == '\xcd' ? "═"
                          : c == '\xbb' ? "╗"
                          : c == '\x9c' ? "£"
                                        : nullptr;
      expected += glyph ? std::string(glyph) : std::string(1, c);
    }
    EXPECT_EQ(Normalized(text), Normalized(expected)) << "page " << p;
  }

  std::string fonts = Pdf(pdf, "pdffonts");
  // name, type, encoding, then "yes" under emb(edded).
  EXPECT_TRUE(std::regex_search(fonts, std::regex("DejaVuSansMono\\s.*\\byes\\s+yes\\s+yes"))) << fonts;
  EXPECT_EQ(PageSize(pdf), "595.276 x 841.89");
}

TEST(PdfOutput, LabelsBoldAndEveryCp437GlyphFromStandardInput) {
  TempDir dir;
  std::string pdf = dir.Path() + "/labels.pdf", prn = dir.Path() + "/labels.prn";
  // Two labels as the label screen prints them, then every CP437 code from
  // 0x20 up on lines of 32, inside emphasized print.
  std::string stream =
      "\x1bG\x1b"
      "E";
  for (int n = 1; n <= 2; ++n) {
    stream += "\x1bG";
    stream += "  DISK # " + std::to_string(n) + "         DISK #2 of 3\r\n";
    stream += "            GAMES DISK\r\n  \r\n       Caf\x82 \xc9\xcd\xbb\r\n  \r\n  \x1bH\r\n";
  }
  stream +=
      "\x1bH\x1b"
      "F\r\n";
  for (int row = 1; row < 8; ++row) {
    stream += "  ";
    for (int c = row * 32; c < row * 32 + 32; ++c) stream += static_cast<char>(c == 0x7f ? ' ' : c);
    stream += "\r\n";
  }
  WriteWholeFile(prn, stream);
  RunCommand("PAPERSIZE=letter " + Calvodir("--pdf - " + ShellQuoted(pdf) + " < " + ShellQuoted(prn)));
  EXPECT_EQ(PageSize(pdf), "612 x 792");
  // Short bold lines give pdftotext no pitch of its own: it is told it.
  ExpectPagesMatch(stream, pdf, "-fixed 7.2");
  std::string fonts = Pdf(pdf, "pdffonts");
  EXPECT_TRUE(std::regex_search(fonts, std::regex("DejaVuSansMono-Bold\\s.*\\byes\\s+yes\\s+yes"))) << fonts;
}

TEST(PdfOutput, FontHasEveryCp437Glyph) {
  PdfFonts fonts;
  EXPECT_EQ(MissingCp437Glyphs(fonts.regular), std::vector<int>{});
  EXPECT_EQ(MissingCp437Glyphs(fonts.bold), std::vector<int>{});
}

TEST(PdfOutput, BadRequestsFailWithStatus2AndLeaveNoPdf) {
  TempDir dir;
  std::string prn = dir.Path() + "/in.prn", pdf = dir.Path() + "/out.pdf";
  WriteWholeFile(prn, "A\r\n\f\r\n");
  const std::string cases[] = {
      "--pdf " + prn,                                 // no output named
      "--pdf " + prn + " " + pdf + " --paper legal",  // unknown paper
      "--pdf " + prn + " " + pdf + " --paper",        // paper missing
      "--pdf " + prn + " " + pdf + " --colour",       // unknown option
      "--pdf " + dir.Path() + "/missing.prn " + pdf,  // no such printout
      "--pdf " + prn + " " + dir.Path() + "/no/such/folder/out.pdf",
  };
  for (const std::string& arguments : cases) {
    int status = std::system((Calvodir(arguments) + " 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << arguments;
    EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
    EXPECT_FALSE(Exists(pdf)) << arguments;
  }
}

TEST(PdfOutput, AnUnknownPapersizeIsReportedAndPassedOver) {
  TempDir dir;
  std::string prn = dir.Path() + "/in.prn", pdf = dir.Path() + "/out.pdf";
  WriteWholeFile(prn, "A\r\n\f\r\n");
  struct Case {
    const char* variable;
    std::vector<std::string> paper;  // the option, when given
    bool warned;
  } cases[] = {
      {"PAPERSIZE=bogus", {}, true},
      {"PAPERSIZE=letter", {}, false},
      {"PAPERSIZE=bogus", {"--paper", "a4"}, false},  // asked for: the variable is not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + (c.paper.empty() ? "" : " --paper " + c.paper[1]));
    std::remove(pdf.c_str());
    std::vector<std::string> argv{CALVODIR_BINARY, "--pdf", prn, pdf};
    argv.insert(argv.end(), c.paper.begin(), c.paper.end());
    ChildOptions options;
    options.environment = {c.variable};
    const ChildRun run = RunChild(argv, options);
    ASSERT_GE(run.status, 0) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Exists(pdf));
    EXPECT_EQ(run.err.find("PAPERSIZE=bogus is neither a4 nor letter") != std::string::npos, c.warned) << run.err;
  }
}

TEST(PdfOutput, DefaultPaperFromVariableThenSystemFileThenA4) {
  TempDir dir;
  std::string file = dir.Path() + "/papersize";
  struct Case {
    const char* variable;
    const char* fileText;  // null: no file
    const char* paper;
  } cases[] = {
      {"letter", "a4\n", "letter"},
      {"Letter", nullptr, "letter"},
      {"legal", "letter\n", "letter"},  // a name we cannot use is passed over
      {nullptr, "# comment\n\nletter\n", "letter"},
      {nullptr, "legal\nletter\n", "a4"},  // the system's first name counts
      {nullptr, nullptr, "a4"},
      {"", "A4", "a4"},
  };
  for (const Case& c : cases) {
    std::remove(file.c_str());
    if (c.fileText) WriteWholeFile(file, c.fileText);
    EXPECT_EQ(DefaultPaper(c.variable, file).name, c.paper)
        << (c.variable ? c.variable : "unset") << " / " << (c.fileText ? c.fileText : "no file");
  }
}

}  // namespace calvo
