#include "pdf/printout_pages.h"

#include <algorithm>

#include "text/cp437.h"

namespace calvo {

namespace {

constexpr unsigned char Esc = 27;

// Parameter bytes after ESC and a command letter, for the ESC/P commands
// that take a fixed number of them. Unknown commands take none, so at worst
// a stray parameter byte prints; a command letter never does.
std::size_t EscParameterCount(unsigned char command) {
  switch (command) {
    case '!':
    case '-':
    case '3':
    case 'A':
    case 'J':
    case 'N':
    case 'Q':
    case 'W':
    case 'l':
    case 'x':
    case 'k':
    case 'p':
    case 't':
    case 'w':
    case 'U':
    case 'S':
    case 'R':
    case 'I':
    case 'a':
    case 'r':
    case 'j':
    case '+':
    case 'e':
    case 'f':
    case 'g':
    case 'M':
    case 'P':
    case 'q':
      return 1;
    case '$':
    case '\\':
      return 2;
    default:
      return 0;
  }
}

void Trim(PrintedPage& page) {
  for (PrintedLine& line : page.lines)
    while (!line.empty() && line.back().code == ' ') line.pop_back();
  while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
}

}  // namespace

PrintoutReader::PrintoutReader(std::size_t linesPerPage, PageSink sink)
    : linesPerPage_(linesPerPage ? linesPerPage : 1), sink_(std::move(sink)) {}

void PrintoutReader::Feed(std::string_view piece) {
  if (!started_) {
    const std::size_t wanted = std::min(piece.size(), 4 - head_.size());
    head_.append(piece.substr(0, wanted));
    piece.remove_prefix(wanted);
    if (head_.size() < 4) return;
    Start(head_);
  }
  for (char c : piece) Byte(static_cast<unsigned char>(c));
}

void PrintoutReader::Finish() {
  if (!started_) Start(head_);
  // What follows the last form feed is a page only when it holds text.
  if (!PageIsBlank()) EndPage();
}

void PrintoutReader::Start(std::string_view head) {
  started_ = true;
  kind_ = head == "\x1bG\x1b"
                  "E"
              ? PrintoutKind::Labels
              : PrintoutKind::Listing;
  if (kind_ == PrintoutKind::Labels && linesPerPage_ >= LabelLines) linesPerPage_ -= linesPerPage_ % LabelLines;
  for (char c : head) Byte(static_cast<unsigned char>(c));
  head_.clear();
}

void PrintoutReader::Byte(unsigned char c) {
  switch (state_) {
    case State::Escape:
      state_ = State::Text;
      Command(c);
      return;
    case State::Skip:
      if (--skip_ == 0) state_ = State::Text;
      return;
    case State::SkipToNul:
      if (c == '\0') state_ = State::Text;
      return;
    case State::BitImage:
      BitImageHeader(c);
      return;
    case State::Text:
      break;
  }
  switch (c) {
    case Esc:
      state_ = State::Escape;
      break;
    case '\r':
      column_ = 0;
      break;
    case '\n':
      NewLine();
      break;
    case '\f':
      EndPage();
      break;
    case '\b':
      if (column_ > 0) --column_;
      break;
    case '\t':
      Put(' ');
      while (column_ % 8 != 0) Put(' ');
      break;
    default:
      if (c >= 0x20 && c != 0x7F) Put(c);  // other control bytes do nothing here
  }
}

void PrintoutReader::Command(unsigned char command) {
  switch (command) {
    case 'E':
      emphasized_ = true;
      return;
    case 'F':
      emphasized_ = false;
      return;
    case 'G':
      doubleStrike_ = true;
      return;
    case 'H':
      doubleStrike_ = false;
      return;
    case '@':
      emphasized_ = doubleStrike_ = false;
      return;
    case '*':  // bit image: mode, count low, count high, then the data
      imageBytes_ = 0;
      state_ = State::BitImage;
      return;
    case 'B':
    case 'D':  // tab stops: a list ended by NUL
      state_ = State::SkipToNul;
      return;
    default:
      skip_ = EscParameterCount(command);
      if (skip_ > 0) state_ = State::Skip;
  }
}

void PrintoutReader::BitImageHeader(unsigned char c) {
  image_[imageBytes_++] = c;
  if (imageBytes_ < image_.size()) return;
  const std::size_t count = image_[1] + 256u * image_[2];
  const std::size_t perColumn = image_[0] >= 32 ? 3 : 1;
  skip_ = count * perColumn;
  state_ = skip_ > 0 ? State::Skip : State::Text;
}

void PrintoutReader::Put(unsigned char code) {
  if (column_ >= PrinterColumns) NewLine();
  // The sheet is full: the paper moves on to the next one. Only a character
  // does this, so a form feed right after a full sheet ejects no blank one.
  if (row_ >= linesPerPage_) EndPage();
  PrintedLine& line = Current();
  if (line.size() <= column_) line.resize(column_ + 1);
  // Overprinting a character on itself is how a printer darkens it.
  PrintedCell& cell = line[column_];
  bool sameAgain = cell.code == code && code != ' ';
  cell.code = code;
  cell.bold = emphasized_ || doubleStrike_ || sameAgain;
  ++column_;
}

PrintedLine& PrintoutReader::Current() {
  while (page_.lines.size() <= row_) page_.lines.emplace_back();
  return page_.lines[row_];
}

void PrintoutReader::NewLine() {
  column_ = 0;
  ++row_;
}

void PrintoutReader::EndPage() {
  Trim(page_);
  sink_(kind_, page_);
  page_ = PrintedPage{};
  row_ = 0;
  column_ = 0;
}

bool PrintoutReader::PageIsBlank() const {
  for (const PrintedLine& line : page_.lines)
    for (const PrintedCell& cell : line)
      if (cell.code != ' ') return false;
  return true;
}

Printout ReadPrintout(std::string_view stream, std::size_t linesPerPage) {
  Printout printout;
  PrintoutReader reader(linesPerPage, [&](PrintoutKind, const PrintedPage& page) { printout.pages.push_back(page); });
  reader.Feed(stream);
  reader.Finish();
  printout.kind = reader.Kind();
  return printout;
}

std::string LineText(const PrintedLine& line) {
  std::string text;
  for (const PrintedCell& cell : line) text += Cp437Glyph(cell.code, true);
  return text;
}

std::string PageText(const PrintedPage& page) {
  std::string text;
  for (const PrintedLine& line : page.lines) {
    text += LineText(line);
    text += '\n';
  }
  return text;
}

}  // namespace calvo
