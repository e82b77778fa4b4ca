// 86Box's 86F files ("86BF"): a header of magic, version and 16-bit disk
// flags, then the 32-bit offsets of the tracks (each side of each track its
// own, in order; 0 for none) up to the first track. A track: 16-bit flags
// (bits 4-3 the encoding: 0 FM, 1 MFM), when the disk flags say so a 32-bit
// count of bit cells (the track's whole length, or cells beyond its
// nominal length), the 32-bit cell of the index hole, then its cells. The
// nominal length follows the disk's hole (DD and HD 12500 words, ED 25000,
// ED at 2 Mbps 50000) and its speed. The description does not say in which
// order a byte's cells stand, so both are tried; with disk flag 11 the
// bytes of each 16-bit word stand the other way round. All integers
// little-endian.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace F86HeaderOffset {
constexpr std::size_t Magic = 0;  // "86BF"
constexpr std::size_t MajorVersion = 5;
constexpr std::size_t DiskFlags = 6;  // 16 bits
constexpr std::size_t TrackOffsets = 8;
}  // namespace F86HeaderOffset

namespace F86DiskFlag {
constexpr std::uint16_t HoleMask = 0x0006;  // bits 2-1: 0 DD, 1 HD, 2 ED, 3 ED at 2 Mbps
constexpr std::uint16_t RpmMask = 0x0060;   // bits 6-5: 0, 1%, 1.5%, 2%
constexpr std::uint16_t BitCellCount = 0x0080;
constexpr std::uint16_t SwappedBytes = 0x0800;
constexpr std::uint16_t Speedup = 0x1000;  // with a count and no RPM bits: the count is the whole track
}  // namespace F86DiskFlag

namespace F86TrackOffset {
constexpr std::size_t Flags = 0;  // 16 bits
constexpr std::size_t Cells = 2;  // 32 bits, when the disk flags say so
}  // namespace F86TrackOffset
constexpr std::uint16_t F86EncodingMask = 0x0018;
constexpr std::uint16_t F86EncodingFm = 0x0000;
constexpr std::uint16_t F86EncodingMfm = 0x0008;

constexpr std::size_t MostTracks = 512;
constexpr std::size_t MostTrackBytes = 1u << 18;

// The nominal words of a track: by the hole, then the speed.
std::int64_t NominalWords(std::uint16_t flags) {
  static constexpr std::int64_t Words[3][7] = {
      // slowdown 2%, 1.5%, 1%, none, speedup 1%, 1.5%, 2%
      {12750, 12687, 12625, 12500, 12376, 12315, 12254},
      {25250, 25375, 25250, 25000, 24752, 24630, 24509},
      {51000, 50750, 50500, 50000, 49504, 49261, 49019},
  };
  const unsigned hole = (flags & F86DiskFlag::HoleMask) >> 1;
  const unsigned rpm = (flags & F86DiskFlag::RpmMask) >> 5;
  const std::size_t row = hole <= 1 ? 0 : hole - 1;
  const std::size_t column = (flags & F86DiskFlag::Speedup) != 0 ? 3 + rpm : 3 - rpm;
  return Words[row][column];
}

}  // namespace

bool Is86f(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t Magic[] = {'8', '6', 'B', 'F'};
  if (bytes.size() < F86HeaderOffset::TrackOffsets + 4) return false;
  for (std::size_t i = 0; i < sizeof Magic; ++i)
    if (bytes[F86HeaderOffset::Magic + i] != Magic[i]) return false;
  return ReadLe8(bytes, F86HeaderOffset::MajorVersion) == 2;
}

TrackImageDisk Decode86f(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!Is86f(bytes)) return damaged;
  const std::uint16_t flags = ReadLe16(bytes, F86HeaderOffset::DiskFlags);
  const bool counted = (flags & F86DiskFlag::BitCellCount) != 0;
  const bool wholeCount = counted && (flags & F86DiskFlag::Speedup) != 0 && (flags & F86DiskFlag::RpmMask) == 0;
  // The table runs up to the first track.
  std::vector<std::size_t> offsets;
  std::size_t tableEnd = bytes.size();
  for (std::size_t at = F86HeaderOffset::TrackOffsets; at + 4 <= tableEnd && offsets.size() < MostTracks; at += 4) {
    const std::size_t offset = ReadLe32(bytes, at);
    offsets.push_back(offset);
    if (offset != 0 && offset < bytes.size()) tableEnd = std::min(tableEnd, offset);
  }
  TrackSectorCollector collector;
  std::vector<std::uint8_t> cells;
  for (std::size_t t = 0; t < offsets.size(); ++t) {
    const std::size_t start = offsets[t];
    if (start == 0 || start < tableEnd) continue;
    const std::uint16_t track = ReadLe16(bytes, start + F86TrackOffset::Flags);
    const std::uint16_t encoding = track & F86EncodingMask;
    if (encoding != F86EncodingFm && encoding != F86EncodingMfm) continue;
    std::size_t data = start + F86TrackOffset::Cells + (counted ? 4 : 0) + 4;  // past the index hole's cell
    if (!FieldFits(bytes.size(), start, data - start)) return damaged;
    std::int64_t cellCount = NominalWords(flags) * 16;
    if (counted) {
      const auto count = static_cast<std::int32_t>(ReadLe32(bytes, start + F86TrackOffset::Cells));
      cellCount = wholeCount ? static_cast<std::int64_t>(static_cast<std::uint32_t>(count)) : cellCount + count;
    }
    if (cellCount <= 0) continue;
    // The cells, padded to whole words, and never past the file or the
    // next track.
    std::size_t end = bytes.size();
    for (std::size_t other : offsets)
      if (other > start && other < end) end = other;
    const std::size_t length = std::min<std::size_t>(
        {static_cast<std::size_t>((cellCount + 15) / 16 * 2), end - std::min(end, data), MostTrackBytes});
    const std::span<const std::uint8_t> stored = bytes.subspan(data, length);
    const TrackEncoding first = encoding == F86EncodingMfm ? TrackEncoding::Mfm : TrackEncoding::Fm;
    TrackFindings found;
    for (const bool msbFirst : {true, false}) {
      cells.resize(length * 8);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        std::size_t byte = i / 8;
        if ((flags & F86DiskFlag::SwappedBytes) != 0) byte ^= 1;
        if (byte >= stored.size()) byte = stored.size() - 1;
        const unsigned bit = msbFirst ? 7 - i % 8 : i % 8;
        cells[i] = (stored[byte] >> bit) & 1u;
      }
      found = TrackFindings{};
      ReadCellPass(cells, first, collector, found);
      if (found.idFields > 0) break;
    }
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
