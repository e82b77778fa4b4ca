/*
 * Gathers output in memory and writes it to a file descriptor, keeping the first failure and
 * dropping whatever comes after it.
 */
#include "export/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputBuffer::OutputBuffer(int fd) : fd_(fd) { text_.reserve(FlushBytes + 64 * 1024); }

void OutputBuffer::Drain() {
  if (!error_.empty()) {  // after a failure nothing more is written
    text_.clear();
    return;
  }
  const char* data = text_.data();
  std::size_t left = text_.size();
  while (left > 0) {
    // A write can take only part of the data, so the loop goes on from the first byte not taken.
    ssize_t wrote = ::write(fd_, data, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error_ = std::string("cannot write the output: ") + (wrote < 0 ? std::strerror(errno) : "no progress");
      break;
    }
    data += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  text_.clear();
}

bool OutputBuffer::Finish() {
  if (fd_ >= 0) Drain();
  return error_.empty();
}
