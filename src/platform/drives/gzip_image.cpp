#include "platform/drives/gzip_image.h"

#include <algorithm>

#include <zlib.h>

namespace {

class Inflater {
 public:
  Inflater() {
    // 16 + 15: a gzip wrapper with the largest window.
    ready_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
  }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool Ready() const { return ready_; }
  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

bool IsGzip(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> bytes,
                                                std::uint64_t maxBytes) {
  if (!IsGzip(bytes)) return std::nullopt;
  Inflater inflater;
  if (!inflater.Ready()) return std::nullopt;
  z_stream& stream = inflater.Stream();
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[65536];
  std::size_t consumed = 0;
  for (;;) {
    // zlib counts in 32 bits; feed the input in pieces it can count.
    if (stream.avail_in == 0 && consumed < bytes.size()) {
      const std::size_t piece = std::min<std::size_t>(bytes.size() - consumed, 1u << 30);
      stream.next_in = const_cast<Bytef*>(bytes.data() + consumed);
      stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    const int result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof chunk - stream.avail_out;
    if (out.size() + produced > maxBytes) return std::nullopt;
    out.insert(out.end(), chunk, chunk + produced);
    if (result == Z_STREAM_END) {
      // Another member may follow (cat a.gz b.gz); trailing zeros or other
      // bytes after the last member are ignored, as gzip does with zeros.
      const std::size_t left = stream.avail_in + (bytes.size() - consumed);
      const std::span<const std::uint8_t> rest = bytes.last(left);
      if (!IsGzip(rest)) return out;
      if (inflateReset(&stream) != Z_OK) return std::nullopt;
      continue;
    }
    if (result == Z_BUF_ERROR && stream.avail_in == 0 && consumed == bytes.size()) {
      return std::nullopt;  // truncated
    }
    if (result != Z_OK && result != Z_BUF_ERROR) return std::nullopt;
  }
}
