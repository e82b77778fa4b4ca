// Text out to standard output (or any descriptor) in large writes: the
// export and the search from the shell write millions of short lines, so
// they are gathered here and written a megabyte at a time. Code page 437
// text is converted to UTF-8 straight into the buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calvo {

class TextOutput {
 public:
  static constexpr std::size_t FlushBytes = 1 << 20;

  // Writes to the file descriptor; with -1 it only collects (for tests).
  explicit TextOutput(int fd);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Callers append to text() (or through the calls below) and call
  // Written() when a piece is complete.
  std::string& text() { return text_; }
  void Written() {
    if (text_.size() >= FlushBytes && fd_ >= 0) Drain();
  }
  // Every byte as its glyph's UTF-8, from the one table of code page 437.
  void AppendCp437(std::string_view cp437);
  // Writes what is left; false when a write failed (error() says why).
  bool Finish();
  // True once a write has failed; nothing more is written then.
  bool Failed() const { return !error_.empty(); }
  // The reason a write failed; empty while none has.
  const std::string& error() const { return error_; }

 private:
  void Drain();

  int fd_;
  std::string text_;
  std::string error_;
};

}  // namespace calvo
