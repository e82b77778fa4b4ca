#include "print/printer_lines.h"

namespace {
// Large enough that the system calls do not show next to the formatting.
constexpr std::size_t FlushBytes = 64 * 1024;
}  // namespace

void PrinterLines::Column(int n) {
  if (used_ >= n) EndLine();
  if (used_ < n - 1) {
    pending_.append(static_cast<std::size_t>(n - 1 - used_), ' ');
    used_ = n - 1;
  }
}

void PrinterLines::Text(std::string_view text) {
  Send(text);
  used_ += static_cast<int>(text.size());
}

void PrinterLines::EndLine() {
  Send("\r\n");
  used_ = 0;
}

void PrinterLines::FormFeed() {
  if (used_ > 0) EndLine();
  Send("\f\r\n");
}

void PrinterLines::Control(std::string_view bytes) { Send(bytes); }

void PrinterLines::Send(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= FlushBytes) Flush();
}

void PrinterLines::Flush() {
  if (pending_.empty()) return;
  // After a fault the held bytes are dropped, never sent again.
  try {
    printer_.Write(pending_);
  } catch (...) {
    pending_.clear();
    throw;
  }
  pending_.clear();
}
