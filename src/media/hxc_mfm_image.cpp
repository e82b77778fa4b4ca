// HxC's MFM files ("HXCMFM"): a 19-byte header (track and side counts,
// rpm, bit rate, interface, the offset of the track list), a list of
// 11-byte entries (track, side, length in bytes, offset), and each track's
// cells, most significant bit first. All integers little-endian.
#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace MfmHeaderOffset {
constexpr std::size_t Signature = 0;  // "HXCMFM\0"
constexpr std::size_t Tracks = 7;
constexpr std::size_t Sides = 9;
constexpr std::size_t TrackList = 15;
}  // namespace MfmHeaderOffset
constexpr std::size_t MfmHeaderBytes = 19;

namespace MfmTrackOffset {
constexpr std::size_t Length = 3;
constexpr std::size_t Data = 7;
}  // namespace MfmTrackOffset
constexpr std::size_t MfmTrackEntryBytes = 11;
constexpr std::size_t MaxTrackBytes = 1u << 19;

}  // namespace

bool IsHxcMfm(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t Signature[] = {'H', 'X', 'C', 'M', 'F', 'M', 0};
  if (bytes.size() < MfmHeaderBytes) return false;
  for (std::size_t i = 0; i < sizeof Signature; ++i)
    if (bytes[MfmHeaderOffset::Signature + i] != Signature[i]) return false;
  return true;
}

TrackImageDisk DecodeHxcMfm(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsHxcMfm(bytes)) return damaged;
  const std::size_t entries =
      std::size_t{ReadLe16(bytes, MfmHeaderOffset::Tracks)} * ReadLe8(bytes, MfmHeaderOffset::Sides);
  const std::size_t list = ReadLe32(bytes, MfmHeaderOffset::TrackList);
  if (entries == 0 || entries > 512 || !FieldFits(bytes.size(), list, entries * MfmTrackEntryBytes)) return damaged;
  TrackSectorCollector collector;
  std::vector<std::uint8_t> cells;
  for (std::size_t e = 0; e < entries; ++e) {
    const std::size_t entry = list + e * MfmTrackEntryBytes;
    const std::size_t length = ReadLe32(bytes, entry + MfmTrackOffset::Length);
    const std::size_t start = ReadLe32(bytes, entry + MfmTrackOffset::Data);
    if (length > MaxTrackBytes || !FieldFits(bytes.size(), start, length)) return damaged;
    cells.resize(length * 8);
    UnpackCellsMsbFirst(bytes.subspan(start, length), cells);
    TrackFindings found;
    ReadCellPass(cells, TrackEncoding::Mfm, collector, found);
    if (found.idFields == 0) ReadCellPass(cells, TrackEncoding::Fm, collector, found);
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
