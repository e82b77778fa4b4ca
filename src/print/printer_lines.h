// Printed lines as a dot-matrix printer takes them: every line ends in
// carriage return and line feed, a column is reached by sending blanks, and
// a page is ejected by a form feed on a line of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/printer_stream.h"

namespace calvo {

class PrinterLines {
 public:
  explicit PrinterLines(PrinterStream& printer) : printer_(printer) {}
  PrinterLines(const PrinterLines&) = delete;
  PrinterLines& operator=(const PrinterLines&) = delete;

  // Blanks up to printer column n (from 1). When what the line already
  // holds reaches column n, the line is ended first and the blanks lead to
  // column n of the next line.
  void Column(int n) {
    if (used_ >= n) EndLine();
    if (used_ < n - 1) {
      pending_.append(static_cast<std::size_t>(n - 1 - used_), ' ');
      used_ = n - 1;
    }
  }
  // Text on the current line, no line end.
  void Text(std::string_view text) {
    Send(text);
    used_ += static_cast<int>(text.size());
  }
  // Text from column n.
  void At(int n, std::string_view text) {
    Column(n);
    Text(text);
  }
  void EndLine() {
    Send("\r\n");
    used_ = 0;
  }
  void Line(std::string_view text) {
    Text(text);
    EndLine();
  }
  // The form-feed character as a line of its own.
  void FormFeed();
  // Control bytes (printer modes) that take no column.
  void Control(std::string_view bytes);

  // Sends what is held back. Lines are held back in blocks so that a long
  // listing is not one system call per line; a failure of the printer
  // surfaces at the latest here, as PrinterFault.
  void Flush();

 private:
  // Large enough that the system calls do not show next to the formatting.
  static constexpr std::size_t FlushBytes = 64 * 1024;
  // The small calls above are inline: a listing makes a dozen for every
  // disk or file line.
  void Send(std::string_view bytes) {
    pending_ += bytes;
    if (pending_.size() >= FlushBytes) Flush();
  }

  PrinterStream& printer_;
  std::string pending_;
  int used_ = 0;  // columns the current line already holds
};

}  // namespace calvo
