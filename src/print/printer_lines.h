// Printed lines as a dot-matrix printer takes them: every line ends in
// carriage return and line feed, a column is reached by sending blanks, and
// a page is ejected by a form feed on a line of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/printer_stream.h"

class PrinterLines {
 public:
  explicit PrinterLines(PrinterStream& printer) : printer_(printer) {}
  PrinterLines(const PrinterLines&) = delete;
  PrinterLines& operator=(const PrinterLines&) = delete;

  // Blanks up to printer column n (from 1). When what the line already
  // holds reaches column n, the line is ended first and the blanks lead to
  // column n of the next line.
  void Column(int n);
  // Text on the current line, no line end.
  void Text(std::string_view text);
  // Text from column n.
  void At(int n, std::string_view text) {
    Column(n);
    Text(text);
  }
  void EndLine();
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
  void Send(std::string_view bytes);

  PrinterStream& printer_;
  std::string pending_;
  int used_ = 0;  // columns the current line already holds
};
