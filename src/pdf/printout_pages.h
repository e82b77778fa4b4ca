// A printer stream as the paper would show it: the small part of ESC/P that
// the listings and labels use, read into pages of 80-column lines.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

// One printed character position: a CP437 code (blank is 0x20) and whether
// it was struck bold (emphasized or double-strike).
struct PrintedCell {
  unsigned char code = 0x20;
  bool bold = false;
};

using PrintedLine = std::vector<PrintedCell>;  // trailing blanks dropped

struct PrintedPage {
  std::vector<PrintedLine> lines;  // top of form first
};

// What kind of paper the job was meant for.
enum class PrintoutKind {
  Listing,  // fanfold paper; every form feed ejects a page
  Labels,   // continuous label stock, six lines a label, no form feeds
};

struct Printout {
  PrintoutKind kind = PrintoutKind::Listing;
  std::vector<PrintedPage> pages;
};

// The carriage: 80 columns, as on the dot-matrix printers the listings are
// laid out for; a character past the last column starts the next line.
constexpr std::size_t PrinterColumns = 80;
// Lines of one label on the stock (labels are six lines apart).
constexpr std::size_t LabelLines = 6;

// How a printer stream is read:
//  - CR returns the carriage; LF ends the line (a bare LF is taken as CR LF);
//    BS steps back; HT goes to the next multiple of 8 columns.
//  - A form feed ends the page; text after the last form feed makes a last
//    page, blank lines alone do not.
//  - ESC E / ESC F (emphasized) and ESC G / ESC H (double-strike) turn bold
//    on and off; ESC @ resets. Other ESC sequences are skipped with their
//    parameter bytes; no control byte is ever shown.
//  - A page longer than linesPerPage continues on the next sheet; on label
//    stock a sheet holds whole labels only.
// A job that starts by setting double-strike and emphasized print (ESC G,
// ESC E) is a label job.
//
// The reader takes the stream in pieces as they come (a piece may end
// anywhere, inside an escape sequence too) and hands each page to its sink
// as soon as the page ends, so it holds one page, never the printout.
class PrintoutReader {
 public:
  using PageSink = std::function<void(PrintoutKind, const PrintedPage&)>;
  PrintoutReader(std::size_t linesPerPage, PageSink sink);

  void Feed(std::string_view piece);
  // The end of the stream: the last page, when it holds text.
  void Finish();
  // Known once four bytes have come, or at the end.
  PrintoutKind Kind() const { return kind_; }

 private:
  enum class State { Text, Escape, Skip, SkipToNul, BitImage };
  void Start(std::string_view head);
  void Byte(unsigned char c);
  void Command(unsigned char command);
  void BitImageHeader(unsigned char c);
  void Put(unsigned char code);
  PrintedLine& Current();
  void NewLine();
  void EndPage();
  bool PageIsBlank() const;

  std::size_t linesPerPage_;
  PageSink sink_;
  PrintoutKind kind_ = PrintoutKind::Listing;
  std::string head_;  // the first bytes, until the kind is known
  bool started_ = false;
  State state_ = State::Text;
  std::size_t skip_ = 0;                  // parameter bytes still to skip
  std::array<unsigned char, 3> image_{};  // ESC * mode and count, as they come
  std::size_t imageBytes_ = 0;
  PrintedPage page_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  bool emphasized_ = false;
  bool doubleStrike_ = false;
};

// The whole printout of a stream held in memory.
Printout ReadPrintout(std::string_view stream, std::size_t linesPerPage);

// The text of a line or page as UTF-8, the way a reader of the paper sees
// it: CP437 glyphs, lines joined with '\n'.
std::string LineText(const PrintedLine& line);
std::string PageText(const PrintedPage& page);

}  // namespace calvo
