// MAME's floppy images (MFI): a header ("MAMEFLOPPYIMAGE" or the older
// "MESSFLOPPYIMAGE", cylinders with the resolution in their top two bits,
// heads, form factor, variant), one 16-byte entry a track (offset, packed
// size, size, write splice), and each track zlib-packed as 32-bit values:
// a type in the top four bits and a position in 1/200,000,000 of a turn
// (1 ns at 300 rpm) below. The newer files hold the flux changes (type 0)
// with their positions delta-packed; the older ones hold zones of the two
// orientations, a flux change wherever one gives way to the other.
#include <algorithm>

#include "bytes/byte_order.h"
#include "media/gzip_image.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace MfiHeaderOffset {
constexpr std::size_t Signature = 0;  // 16 bytes
constexpr std::size_t Cylinders = 16;
constexpr std::size_t Heads = 20;
}  // namespace MfiHeaderOffset
constexpr std::size_t MfiHeaderBytes = 32;

namespace MfiEntryOffset {
constexpr std::size_t Offset = 0;
constexpr std::size_t PackedSize = 4;
constexpr std::size_t Size = 8;
}  // namespace MfiEntryOffset
constexpr std::size_t MfiEntryBytes = 16;

constexpr char MfiSignature[] = "MAMEFLOPPYIMAGE";  // with its final 0: 16 bytes
constexpr char MfiOldSignature[] = "MESSFLOPPYIMAGE";
constexpr std::uint32_t CylinderMask = 0x3FFFFFFF;
constexpr unsigned ResolutionShift = 30;
constexpr unsigned MaxCylinders = 84;
constexpr std::uint32_t TimeMask = 0x0FFFFFFF;
constexpr unsigned TypeShift = 28;
constexpr std::uint32_t FluxChange = 0;  // the newer files' MG_F
constexpr std::uint32_t OldOrientationA = 0;
constexpr std::uint32_t OldOrientationB = 1;
// A track of ED density holds some 400,000 changes: 1.6 MB of values.
constexpr std::uint64_t MaxTrackBytes = 4u << 20;

bool SignatureIs(std::span<const std::uint8_t> bytes, const char (&signature)[16]) {
  if (bytes.size() < MfiHeaderBytes) return false;
  return std::equal(signature, signature + 16, bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The intervals between the flux changes of one track's values.
std::vector<std::uint32_t> Intervals(std::span<const std::uint8_t> values, bool old) {
  std::vector<std::uint32_t> intervals;
  std::uint64_t position = 0;
  std::uint64_t last = 0;
  bool haveLast = false;
  std::uint32_t orientation = 0xFFFFFFFF;
  for (std::size_t at = 0; at + 4 <= values.size(); at += 4) {
    const std::uint32_t value = ReadLe32(values, at);
    const std::uint32_t type = value >> TypeShift;
    const std::uint32_t time = value & TimeMask;
    bool change = false;
    if (old) {
      // A zone of one orientation 'time' long: a change where it begins,
      // when the zone before held the other one.
      const bool magnetic = type == OldOrientationA || type == OldOrientationB;
      change = magnetic && orientation != 0xFFFFFFFF && orientation != type;
      orientation = magnetic ? type : 0xFFFFFFFF;
      if (change) {
        if (haveLast)
          intervals.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(position - last, TimeMask)));
        last = position;
        haveLast = true;
      }
      position += time;
      continue;
    }
    position += time;
    if (type != FluxChange) continue;
    if (haveLast) intervals.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(position - last, TimeMask)));
    last = position;
    haveLast = true;
  }
  return intervals;
}

}  // namespace

bool IsMfi(std::span<const std::uint8_t> bytes) {
  return SignatureIs(bytes, MfiSignature) || SignatureIs(bytes, MfiOldSignature);
}

TrackImageDisk DecodeMfi(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsMfi(bytes)) return damaged;
  const bool old = SignatureIs(bytes, MfiOldSignature);
  const std::uint32_t cylinderField = ReadLe32(bytes, MfiHeaderOffset::Cylinders);
  const unsigned resolution = cylinderField >> ResolutionShift;
  const std::size_t cylinders = cylinderField & CylinderMask;
  const std::size_t heads = ReadLe32(bytes, MfiHeaderOffset::Heads);
  if (cylinders == 0 || cylinders > MaxCylinders || resolution > 2 || heads == 0 || heads > 2) return damaged;
  const std::size_t entries = (cylinders << resolution) * heads;
  if (!FieldFits(bytes.size(), MfiHeaderBytes, entries * MfiEntryBytes)) return damaged;
  TrackSectorCollector collector;
  for (std::size_t e = 0; e < entries; ++e) {
    const std::size_t entry = MfiHeaderBytes + e * MfiEntryBytes;
    const std::size_t offset = ReadLe32(bytes, entry + MfiEntryOffset::Offset);
    const std::size_t packed = ReadLe32(bytes, entry + MfiEntryOffset::PackedSize);
    const std::size_t size = ReadLe32(bytes, entry + MfiEntryOffset::Size);
    if (size == 0) continue;  // an unformatted track
    if (size > MaxTrackBytes || !FieldFits(bytes.size(), offset, packed)) return damaged;
    std::optional<std::vector<std::uint8_t>> values = InflateZlib(bytes.subspan(offset, packed), size);
    if (!values || values->size() != size) return damaged;
    TrackFindings found;
    ReadFluxPass(Intervals(*values, old), collector, found);
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
