// Standard output in large writes: the export writes tens of megabytes of
// short fields, so they are gathered here and written a megabyte at a time.
#pragma once

#include <string>
#include <string_view>

class OutputBuffer {
 public:
  static constexpr std::size_t FlushBytes = 1 << 20;

  // Writes to the file descriptor; with -1 it only collects (for tests).
  explicit OutputBuffer(int fd);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Callers append to text() and call Written() when a piece is complete.
  std::string& text() { return text_; }
  void Written() {
    if (text_.size() >= FlushBytes && fd_ >= 0) Drain();
  }
  // Writes what is left; false when a write failed (error() says why).
  bool Finish();
  bool Failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void Drain();

  int fd_;
  std::string text_;
  std::string error_;
};
