// KryoFlux streams: one file per track and side (trackCC.S.raw), a byte
// stream of flux cells (counts of the sample clock) and out-of-band blocks
// (stream information, index positions, the end). The whole stream, all
// its revolutions one after the other, is one pass over the track.
#include <algorithm>
#include <cctype>
#include <string>

#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

// The codes of the stream.
constexpr std::uint8_t Flux2Last = 0x07;  // 0x00-0x07: a 2-byte cell, high bits in the code
constexpr std::uint8_t Nop1 = 0x08;
constexpr std::uint8_t Nop2 = 0x09;
constexpr std::uint8_t Nop3 = 0x0A;
constexpr std::uint8_t Overflow16 = 0x0B;
constexpr std::uint8_t Flux3 = 0x0C;
constexpr std::uint8_t OutOfBand = 0x0D;
// 0x0E-0xFF: a 1-byte cell.

namespace OutOfBandOffset {
constexpr std::size_t Type = 1;
constexpr std::size_t Size = 2;
}  // namespace OutOfBandOffset
constexpr std::size_t OutOfBandHeaderBytes = 4;
constexpr std::uint8_t EndOfFileBlock = 0x0D;
// A stream holds a few revolutions of one track: well under this many
// changes (an HD revolution has about 100,000).
constexpr std::size_t MaxStreamIntervals = std::size_t{4} << 20;

}  // namespace

bool KryoFluxIntervals(std::span<const std::uint8_t> stream, std::vector<std::uint32_t>& intervals) {
  intervals.clear();
  std::uint32_t overflow = 0;
  std::size_t i = 0;
  while (i < stream.size()) {
    if (intervals.size() > MaxStreamIntervals) return false;
    const std::uint8_t code = stream[i];
    if (code <= Flux2Last) {
      if (i + 1 >= stream.size()) return false;
      intervals.push_back(overflow + (std::uint32_t{code} << 8 | stream[i + 1]));
      overflow = 0;
      i += 2;
    } else if (code == Nop1 || code == Nop2 || code == Nop3) {
      i += 1 + (code - Nop1);
    } else if (code == Overflow16) {
      // A cell longer than the counter: no real track has one longer than
      // a few of these.
      if (overflow > (1u << 24)) return false;
      overflow += 0x10000;
      ++i;
    } else if (code == Flux3) {
      if (!FieldFits(stream.size(), i + 1, 2)) return false;
      intervals.push_back(overflow + (std::uint32_t{stream[i + 1]} << 8 | stream[i + 2]));
      overflow = 0;
      i += 3;
    } else if (code == OutOfBand) {
      if (!FieldFits(stream.size(), i, OutOfBandHeaderBytes)) return false;
      if (ReadLe8(stream, i + OutOfBandOffset::Type) == EndOfFileBlock) break;
      i += OutOfBandHeaderBytes + ReadLe16(stream, i + OutOfBandOffset::Size);
    } else {
      intervals.push_back(overflow + code);
      overflow = 0;
      ++i;
    }
  }
  return true;
}

bool KryoFluxTrackName(std::string_view name, unsigned& cylinder, unsigned& head) {
  auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string text = lower(name);
  constexpr std::string_view Prefix = "track";
  constexpr std::string_view Suffix = ".raw";
  if (!text.starts_with(Prefix) || !text.ends_with(Suffix)) return false;
  const std::string_view middle =
      std::string_view(text).substr(Prefix.size(), text.size() - Prefix.size() - Suffix.size());
  // CC.S: two (or three) digits, a dot, the side.
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 3 || middle.size() != dot + 2) return false;
  unsigned value = 0;
  for (std::size_t k = 0; k < dot; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(middle[k]))) return false;
    value = value * 10 + static_cast<unsigned>(middle[k] - '0');
  }
  const char side = middle[dot + 1];
  if (side != '0' && side != '1') return false;
  cylinder = value;
  head = static_cast<unsigned>(side - '0');
  return true;
}

TrackImageDisk DecodeKryoFluxSet(std::span<const KryoFluxTrack> tracks, std::uint64_t maxBytes) {
  TrackSectorCollector collector;
  std::vector<std::uint32_t> intervals;
  bool anyStream = false;
  for (const KryoFluxTrack& track : tracks) {
    if (!KryoFluxIntervals(track.bytes, intervals)) continue;
    anyStream = anyStream || !intervals.empty();
    TrackFindings found;
    ReadFluxPass(intervals, collector, found);
  }
  TrackImageDisk disk = collector.Build(maxBytes);
  if (!anyStream) disk.problem = TrackImageProblem::Damaged;
  return disk;
}

}  // namespace calvo
