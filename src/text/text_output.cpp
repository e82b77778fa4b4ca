#include "text/text_output.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp437.h"
#include "text/fd_write.h"

namespace {

// Code page 437 shows 0x20 to 0x7E as ASCII does, so those bytes are
// their own UTF-8; every other code is a glyph of two or three bytes.
bool IsOwnUtf8(unsigned char code) { return code >= 0x20 && code <= 0x7E; }

// How many bytes from the start are their own UTF-8.
std::size_t OwnUtf8Run(const char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // As signed bytes, 0x20..0x7E are exactly those above 0x1F and below
  // 0x7F (0x80..0xFF are negative).
  const __m128i low = _mm_set1_epi8(0x1F), high = _mm_set1_epi8(0x7F);
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const unsigned own = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high))));
    if (own != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~own));
  }
#endif
  while (i < size && IsOwnUtf8(static_cast<unsigned char>(bytes[i]))) ++i;
  return i;
}

}  // namespace

TextOutput::TextOutput(int fd) : fd_(fd) { text_.reserve(FlushBytes + 64 * 1024); }

void TextOutput::AppendCp437(std::string_view cp437) {
  while (!cp437.empty()) {
    const std::size_t run = OwnUtf8Run(cp437.data(), cp437.size());
    text_.append(cp437.data(), run);
    if (run == cp437.size()) return;
    text_ += Cp437Utf8(static_cast<unsigned char>(cp437[run])).View();
    cp437.remove_prefix(run + 1);
  }
}

void TextOutput::Drain() {
  if (error_.empty()) {  // after a failure nothing more is written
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
