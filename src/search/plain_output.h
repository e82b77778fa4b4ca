// Lines of CP437 text written out as UTF-8 through one large buffer, so that
// a search listing a million lines makes a few hundred writes, not a
// million.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class PlainOutput {
 public:
  explicit PlainOutput(int fd);
  ~PlainOutput();  // flushes what is left; see Flush() for the outcome
  PlainOutput(const PlainOutput&) = delete;
  PlainOutput& operator=(const PlainOutput&) = delete;

  // The line without the blanks it ends in (0x20, and the codes 0x00 and
  // 0xFF that show as one), every byte as its glyph's UTF-8, then "\n".
  void Line(std::string_view cp437);
  // Writes out the buffer. False once any write has failed (a closed pipe
  // when SIGPIPE is ignored, a full disk); nothing more is written then.
  bool Flush();
  bool Failed() const { return failed_; }
  // Why the write failed; empty while none has.
  const std::string& error() const { return error_; }

 private:
  // Room for MostBytesOf(cp437.size()) is there.
  void Append(std::string_view cp437);
  static constexpr std::size_t Capacity = 256 * 1024;
  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  std::string error_;
};
