#include "print/printer_lines.h"

namespace calvo {

void PrinterLines::FormFeed() {
  if (used_ > 0) EndLine();
  Send("\f\r\n");
}

void PrinterLines::Control(std::string_view bytes) { Send(bytes); }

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

}  // namespace calvo
