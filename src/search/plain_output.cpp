#include "search/plain_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/cp437.h"

namespace {

bool ShowsBlank(unsigned char code) { return code == ' ' || code == 0x00 || code == 0xFF; }

// The longest a line becomes: every byte three UTF-8 bytes, and "\n".
constexpr std::size_t MostBytesOf(std::size_t length) { return length * 3 + 1; }

}  // namespace

PlainOutput::PlainOutput(int fd) : fd_(fd), buffer_(new char[Capacity]) {}

PlainOutput::~PlainOutput() { Flush(); }

void PlainOutput::Line(std::string_view cp437) {
  std::size_t length = cp437.size();
  while (length > 0 && ShowsBlank(static_cast<unsigned char>(cp437[length - 1]))) --length;
  cp437 = cp437.substr(0, length);
  if (used_ + MostBytesOf(cp437.size()) > Capacity && !Flush()) return;
  if (MostBytesOf(cp437.size()) > Capacity) {
    // Longer than the whole buffer: out in pieces of whole characters.
    for (std::size_t i = 0; i < cp437.size(); i += Capacity / 4) {
      Append(cp437.substr(i, Capacity / 4));
      if (!Flush()) return;
    }
  } else {
    Append(cp437);
  }
  buffer_[used_++] = '\n';
}

void PlainOutput::Append(std::string_view cp437) {
  char* out = buffer_.get() + used_;
  for (char c : cp437) {
    const Utf8Glyph& glyph = Cp437Utf8(static_cast<unsigned char>(c));
    std::memcpy(out, glyph.bytes, 3);  // always 3: the table pads, the length counts
    out += glyph.length;
  }
  used_ = static_cast<std::size_t>(out - buffer_.get());
}

bool PlainOutput::Flush() {
  std::size_t done = 0;
  while (!failed_ && done < used_) {
    ssize_t put = ::write(fd_, buffer_.get() + done, used_ - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = EIO;  // no progress and no reason given
    if (put <= 0) {
      failed_ = true;
      error_ = std::string("cannot write the results: ") + std::strerror(errno);
    } else {
      done += static_cast<std::size_t>(put);
    }
  }
  used_ = 0;
  return !failed_;
}
