// Printers for the tests: one that keeps every byte, one that goes off
// line part way, and the seam that hands them to OpenPrinter(). The program
// never uses them; the seam is defined in src/platform/printer_stream.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/printer_stream.h"

namespace calvo {

// Collects every byte of the job in *sink (owned by the caller, so the bytes
// can be read after the listing has dropped the stream). finished is set by
// Finish().
class MemoryPrinter : public PrinterStream {
 public:
  explicit MemoryPrinter(std::string* sink, bool* finished = nullptr) : sink_(sink), finished_(finished) {}
  void Write(std::string_view bytes) override;
  void Finish() override;

 private:
  std::string* sink_;
  bool* finished_;
};

// Takes the first acceptBytes bytes (into *sink when given), then throws
// PrinterFault on the write that would go past them, and on every write and
// Finish() after that: a printer that goes off line part way through a job.
class FailingPrinter : public PrinterStream {
 public:
  explicit FailingPrinter(std::size_t acceptBytes, std::string* sink = nullptr) : left_(acceptBytes), sink_(sink) {}
  void Write(std::string_view bytes) override;
  void Finish() override;

 private:
  std::size_t left_;
  std::string* sink_;
  bool failed_ = false;
};

// While set, OpenPrinter() returns what opener gives instead of opening
// CALVODIR_PRINTER (opener may throw PrinterFault to act as a printer that
// cannot be opened). An empty function restores the real destination.
void SetPrinterOpenerForTests(std::function<std::unique_ptr<PrinterStream>()> opener);

}  // namespace calvo
