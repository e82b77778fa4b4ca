// SCP (SuperCard Pro): a header, a table of track offsets, and for each
// track one entry per revolution (index time, flux count, offset of its
// intervals: 16-bit big-endian counts of 25 ns, 0 adding 65536 to the
// next). Every revolution is read until the track's sectors all hold.
#include <string_view>

#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace ScpHeaderOffset {
constexpr std::size_t Signature = 0;  // "SCP"
constexpr std::size_t Revolutions = 5;
constexpr std::size_t StartTrack = 6;
constexpr std::size_t EndTrack = 7;
constexpr std::size_t CellWidth = 9;
constexpr std::size_t TrackTable = 0x10;
}  // namespace ScpHeaderOffset
constexpr std::size_t ScpTrackSlots = 168;

namespace ScpTrackOffset {
constexpr std::size_t Signature = 0;  // "TRK"
constexpr std::size_t Revolutions = 4;
}  // namespace ScpTrackOffset

namespace ScpRevolutionOffset {
constexpr std::size_t FluxCount = 4;
constexpr std::size_t DataOffset = 8;
}  // namespace ScpRevolutionOffset
constexpr std::size_t ScpRevolutionBytes = 12;

// Intervals of one revolution at the most: an HD track has about 100,000.
constexpr std::uint32_t MaxFluxPerRevolution = 1u << 20;

bool HasText(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  if (!FieldFits(bytes.size(), offset, text.size())) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (bytes[offset + i] != static_cast<std::uint8_t>(text[i])) return false;
  return true;
}

}  // namespace

bool IsScp(std::span<const std::uint8_t> bytes) {
  return HasText(bytes, ScpHeaderOffset::Signature, "SCP") && bytes.size() >= ScpHeaderOffset::TrackTable;
}

TrackImageDisk DecodeScp(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsScp(bytes)) return damaged;
  const unsigned revolutions = ReadLe8(bytes, ScpHeaderOffset::Revolutions);
  const unsigned first = ReadLe8(bytes, ScpHeaderOffset::StartTrack);
  const unsigned last = ReadLe8(bytes, ScpHeaderOffset::EndTrack);
  const unsigned width = ReadLe8(bytes, ScpHeaderOffset::CellWidth);
  if (revolutions == 0 || first > last || last >= ScpTrackSlots || (width != 0 && width != 16)) return damaged;
  TrackSectorCollector collector;
  std::vector<std::uint32_t> intervals;
  for (unsigned track = first; track <= last; ++track) {
    const std::size_t start = ReadLe32(bytes, ScpHeaderOffset::TrackTable + 4 * track);
    if (start == 0) continue;  // a track not read
    if (!HasText(bytes, start, "TRK")) return damaged;
    TrackFindings found;
    for (unsigned revolution = 0; revolution < revolutions; ++revolution) {
      const std::size_t entry = start + ScpTrackOffset::Revolutions + revolution * ScpRevolutionBytes;
      if (!FieldFits(bytes.size(), entry, ScpRevolutionBytes)) return damaged;
      const std::uint32_t count = ReadLe32(bytes, entry + ScpRevolutionOffset::FluxCount);
      const std::size_t data = start + std::size_t{ReadLe32(bytes, entry + ScpRevolutionOffset::DataOffset)};
      if (count > MaxFluxPerRevolution || data < start || !FieldFits(bytes.size(), data, std::size_t{count} * 2)) {
        return damaged;
      }
      intervals.clear();
      intervals.reserve(count);
      std::uint32_t carry = 0;
      // The whole range was checked above.
      const std::uint8_t* const flux = bytes.data() + data;
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t value = static_cast<std::uint16_t>(flux[2 * i] << 8 | flux[2 * i + 1]);
        if (value == 0) {
          carry += 0x10000;
          continue;
        }
        intervals.push_back(carry + value);
        carry = 0;
      }
      ReadFluxPass(intervals, collector, found);
      if (collector.TrackComplete(found)) break;
    }
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
