/*
 * Gathers text in one buffer that Drain() hands to the descriptor and then empties; the first
 * failure is kept in error_ and stops all later writing.
 */
#include "text/text_output.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "text/cp437.h"
#include "text/fd_write.h"

namespace calvo {

TextOutput::TextOutput(int fd) : fd_(fd) { text_.reserve(FlushBytes + 64 * 1024); }

void TextOutput::AppendCp437(std::string_view cp437) { AppendUtf8(text_, cp437); }

void TextOutput::Drain() {
  if (error_.empty()) {  // after a failure nothing more is written
    // A write that returns 0 sets no errno, so an older value would be reported.
    errno = 0;
    if (!WriteAllToFd(fd_, std::span(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size())))
      error_ = errno != 0 ? std::strerror(errno) : "no progress";
  }
  text_.clear();
}

bool TextOutput::Finish() {
  if (fd_ >= 0) Drain();
  return error_.empty();
}

}  // namespace calvo
