#include "media/gzip_image.h"

#include <algorithm>

#include <zlib.h>

#include "loader/optional_library.h"

namespace calvo {

namespace {

// zlib, opened the first time a gzip (or a CRC-32) is needed.
#define CALVODIR_ZLIB_FUNCTIONS(X) X(inflateInit2_) X(inflate) X(inflateReset) X(inflateEnd) X(crc32)
struct Zlib {
  CALVODIR_ZLIB_FUNCTIONS(CALVODIR_LIBRARY_MEMBER)
};

OptionalLibrary& ZlibLibrary() {
  static OptionalLibrary library("libz.so.1", "CALVODIR_SONAME_ZLIB", "zlib1g");
  return library;
}

// Null when zlib cannot be loaded.
const Zlib* LoadZlib() {
  static Zlib functions;
  static const bool loaded = [] {
    OptionalLibrary& library = ZlibLibrary();
    return true CALVODIR_ZLIB_FUNCTIONS(CALVODIR_LIBRARY_FIND);
  }();
  return loaded ? &functions : nullptr;
}

class Inflater {
 public:
  // 16 + 15: a gzip wrapper with the largest window; -15: a raw deflate
  // stream, as a ZIP member holds (inflateInit2 is zlib's macro for this
  // call with the header's version and size).
  explicit Inflater(const Zlib& zlib, int windowBits = 16 + MAX_WBITS) : zlib_(zlib) {
    ready_ = zlib_.inflateInit2_(&stream_, windowBits, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
  }
  ~Inflater() {
    if (ready_) zlib_.inflateEnd(&stream_);
  }
  int Inflate() { return zlib_.inflate(&stream_, Z_NO_FLUSH); }
  int Reset() { return zlib_.inflateReset(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool Ready() const { return ready_; }
  z_stream& Stream() { return stream_; }

 private:
  const Zlib& zlib_;
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

std::string GzipProblem() { return ZlibLibrary().Problem(); }

std::optional<std::uint32_t> ZlibCrc32(std::span<const std::uint8_t> bytes, std::uint32_t before) {
  const Zlib* zlib = LoadZlib();
  if (zlib == nullptr) return std::nullopt;
  uLong crc = before;
  // zlib counts in 32 bits; the bytes go in pieces it can count.
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    crc = zlib->crc32(crc, bytes.data() + at, static_cast<uInt>(piece));
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

bool IsGzip(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

bool ZlibLoaded() { return LoadZlib() != nullptr; }

namespace {

// Unpacks one stream of 'bytes' from 'consumed' on into 'out', at most
// maxBytes in all: true at its end (the input that follows it is left in
// the stream), false when it is damaged, cut short or too large.
bool InflateStream(Inflater& inflater, std::span<const std::uint8_t> bytes, std::size_t& consumed,
                   std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
  z_stream& stream = inflater.Stream();
  std::uint8_t chunk[65536];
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
    const int result = inflater.Inflate();
    const std::size_t produced = sizeof chunk - stream.avail_out;
    if (out.size() + produced > maxBytes) return false;
    out.insert(out.end(), chunk, chunk + produced);
    if (result == Z_STREAM_END) return true;
    if (result == Z_BUF_ERROR && stream.avail_in == 0 && consumed == bytes.size()) return false;  // cut short
    if (result != Z_OK && result != Z_BUF_ERROR) return false;
  }
}

// One deflate stream with the wrapper 'windowBits' names, unpacked with a
// bound.
std::optional<std::vector<std::uint8_t>> InflateOne(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes,
                                                    int windowBits) {
  const Zlib* zlib = LoadZlib();
  if (zlib == nullptr) return std::nullopt;
  Inflater inflater(*zlib, windowBits);
  if (!inflater.Ready()) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t consumed = 0;
  if (!InflateStream(inflater, bytes, consumed, out, maxBytes)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> InflateRaw(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  return InflateOne(bytes, maxBytes, -MAX_WBITS);
}

std::optional<std::vector<std::uint8_t>> InflateZlib(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  return InflateOne(bytes, maxBytes, MAX_WBITS);
}

std::optional<std::vector<std::uint8_t>> Gunzip(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  if (!IsGzip(bytes)) return std::nullopt;
  const Zlib* zlib = LoadZlib();
  if (zlib == nullptr) return std::nullopt;
  Inflater inflater(*zlib);
  if (!inflater.Ready()) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t consumed = 0;
  for (;;) {
    if (!InflateStream(inflater, bytes, consumed, out, maxBytes)) return std::nullopt;
    // Another member may follow (cat a.gz b.gz); trailing zeros or other
    // bytes after the last member are ignored, as gzip does with zeros.
    const std::size_t left = inflater.Stream().avail_in + (bytes.size() - consumed);
    if (!IsGzip(bytes.last(left))) return out;
    if (inflater.Reset() != Z_OK) return std::nullopt;
  }
}

}  // namespace calvo
