#include "pdf/printout_pages.h"

#include <algorithm>

#include "text/cp437.h"

namespace {

constexpr unsigned char Esc = 27;

// Parameter bytes after ESC and a command letter, for the ESC/P commands
// that take a fixed number of them. Unknown commands take none, so at worst
// a stray parameter byte prints; a command letter never does.
std::size_t EscParameterCount(unsigned char command) {
  switch (command) {
    case '!': case '-': case '3': case 'A': case 'J': case 'N': case 'Q': case 'W':
    case 'l': case 'x': case 'k': case 'p': case 't': case 'w': case 'U': case 'S':
    case 'R': case 'I': case 'a': case 'r': case 'j': case '+': case 'e': case 'f':
    case 'g': case 'M': case 'P': case 'q':
      return 1;
    case '$': case '\\':
      return 2;
    default:
      return 0;
  }
}

class Reader {
 public:
  explicit Reader(std::size_t linesPerPage) : linesPerPage_(linesPerPage ? linesPerPage : 1) {}

  void Feed(std::string_view stream) {
    std::size_t i = 0;
    out_.kind = stream.substr(0, 4) == "\x1bG\x1b" "E" ? PrintoutKind::Labels : PrintoutKind::Listing;
    if (out_.kind == PrintoutKind::Labels && linesPerPage_ >= LabelLines)
      linesPerPage_ -= linesPerPage_ % LabelLines;
    while (i < stream.size()) {
      unsigned char c = static_cast<unsigned char>(stream[i++]);
      if (c == Esc) {
        if (i >= stream.size()) break;
        unsigned char command = static_cast<unsigned char>(stream[i++]);
        Command(command, stream, i);
        continue;
      }
      switch (c) {
        case '\r': column_ = 0; break;
        case '\n': NewLine(); break;
        case '\f': EndPage(); break;
        case '\b': if (column_ > 0) --column_; break;
        case '\t': Put(' '); while (column_ % 8 != 0) Put(' '); break;
        default:
          if (c >= 0x20 && c != 0x7F) Put(c);  // other control bytes do nothing here
      }
    }
    // What follows the last form feed is a page only when it holds text.
    if (!PageIsBlank()) EndPage();
  }

  Printout Take() { return std::move(out_); }

 private:
  void Command(unsigned char command, std::string_view stream, std::size_t& i) {
    switch (command) {
      case 'E': emphasized_ = true; return;
      case 'F': emphasized_ = false; return;
      case 'G': doubleStrike_ = true; return;
      case 'H': doubleStrike_ = false; return;
      case '@': emphasized_ = doubleStrike_ = false; return;
      case '*': {  // bit image: mode, count low, count high, then the data
        if (i + 3 > stream.size()) { i = stream.size(); return; }
        unsigned char mode = static_cast<unsigned char>(stream[i]);
        std::size_t count = static_cast<unsigned char>(stream[i + 1]) +
                            256u * static_cast<unsigned char>(stream[i + 2]);
        std::size_t perColumn = mode >= 32 ? 3 : 1;
        i = std::min(stream.size(), i + 3 + count * perColumn);
        return;
      }
      case 'B': case 'D':  // tab stops: a list ended by NUL
        while (i < stream.size() && stream[i++] != '\0') {
        }
        return;
      default:
        i = std::min(stream.size(), i + EscParameterCount(command));
    }
  }

  void Put(unsigned char code) {
    if (column_ >= PrinterColumns) NewLine();
    // The sheet is full: the paper moves on to the next one. Only a character
    // does this, so a form feed right after a full sheet ejects no blank one.
    if (row_ >= linesPerPage_) {
      EndPage();
    }
    PrintedLine& line = Current();
    if (line.size() <= column_) line.resize(column_ + 1);
    // Overprinting a character on itself is how a printer darkens it.
    PrintedCell& cell = line[column_];
    bool sameAgain = cell.code == code && code != ' ';
    cell.code = code;
    cell.bold = emphasized_ || doubleStrike_ || sameAgain;
    ++column_;
  }

  PrintedLine& Current() {
    while (page_.lines.size() <= row_) page_.lines.emplace_back();
    return page_.lines[row_];
  }

  void NewLine() {
    column_ = 0;
    ++row_;
  }

  void EndPage() {
    Trim(page_);
    out_.pages.push_back(std::move(page_));
    page_ = PrintedPage{};
    row_ = 0;
    column_ = 0;
  }

  bool PageIsBlank() const {
    for (const PrintedLine& line : page_.lines)
      for (const PrintedCell& cell : line)
        if (cell.code != ' ') return false;
    return true;
  }

  static void Trim(PrintedPage& page) {
    for (PrintedLine& line : page.lines)
      while (!line.empty() && line.back().code == ' ') line.pop_back();
    while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
  }

  std::size_t linesPerPage_;
  Printout out_;
  PrintedPage page_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  bool emphasized_ = false;
  bool doubleStrike_ = false;
};

}  // namespace

Printout ReadPrintout(std::string_view stream, std::size_t linesPerPage) {
  Reader reader(linesPerPage);
  reader.Feed(stream);
  return reader.Take();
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
