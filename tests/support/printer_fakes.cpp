/*
 * In-memory printers that append the job to a caller's string, one of them failing after a set
 * number of bytes.
 */
#include "printer_fakes.h"

namespace calvo {

void MemoryPrinter::Write(std::string_view bytes) { sink_->append(bytes); }

void MemoryPrinter::Finish() {
  if (finished_) *finished_ = true;
}

void FailingPrinter::Write(std::string_view bytes) {
  // failed_ is tested by itself because an empty write passes the size test even when left_ is 0.
  if (failed_ || bytes.size() > left_) {
    if (!failed_ && sink_) sink_->append(bytes.substr(0, left_));
    failed_ = true;
    left_ = 0;
    throw PrinterFault("test printer went off line");
  }
  left_ -= bytes.size();
  if (sink_) sink_->append(bytes);
}

void FailingPrinter::Finish() {
  if (failed_) throw PrinterFault("test printer went off line");
}

}  // namespace calvo
