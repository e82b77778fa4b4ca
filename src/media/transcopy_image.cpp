// TransCopy images (.tc): a header of 0x905 bytes (the signature 0x5A 0xA5,
// two comment lines, the disk type, the first and last cylinder, the sides,
// the cylinder step) holding four tables of 256 16-bit entries, one a
// track, two entries a cylinder: where each track starts in the file, in
// units of 256 bytes and big-endian, and its length in bytes,
// little-endian (the skews and the flags beside them are not needed to read
// a track). A track is its raw cells, most significant bit first; an entry
// with no start holds no track. The tracks' own ID fields place their
// sectors, so neither the cylinder range nor the count of sides is used.
// The disk type says MFM (high density, double density in a 300 or 360 rpm
// drive, Amiga, unknown) or FM (single density, Atari), tried first, the
// other encoding tried on a track that gives no ID field; an Apple II or
// Commodore disk (GCR) holds no IBM track at all.
#include <vector>

#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace TcHeaderOffset {
constexpr std::size_t Signature = 0x000;  // 0x5A 0xA5
constexpr std::size_t DiskType = 0x100;
constexpr std::size_t TrackStarts = 0x305;   // big-endian, in units of 256 bytes
constexpr std::size_t TrackLengths = 0x505;  // little-endian, in bytes
}  // namespace TcHeaderOffset
constexpr std::size_t TcHeaderBytes = 0x905;  // up to the end of the flags table
constexpr std::size_t TcTracks = 256;
constexpr unsigned TcStartUnit = 256;

namespace TcDiskType {
constexpr std::uint8_t MfmHigh = 0x02;
constexpr std::uint8_t MfmDouble360 = 0x03;
constexpr std::uint8_t AppleGcr = 0x04;
constexpr std::uint8_t FmSingle = 0x05;
constexpr std::uint8_t CommodoreGcr = 0x06;
constexpr std::uint8_t MfmDouble = 0x07;
constexpr std::uint8_t Amiga = 0x08;
constexpr std::uint8_t AtariFm = 0x0C;
constexpr std::uint8_t Unknown = 0xFF;
}  // namespace TcDiskType

bool KnownDiskType(std::uint8_t type) {
  switch (type) {
    case TcDiskType::MfmHigh:
    case TcDiskType::MfmDouble360:
    case TcDiskType::AppleGcr:
    case TcDiskType::FmSingle:
    case TcDiskType::CommodoreGcr:
    case TcDiskType::MfmDouble:
    case TcDiskType::Amiga:
    case TcDiskType::AtariFm:
    case TcDiskType::Unknown:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Two bytes of signature are little to go on: the header must be whole and
// its disk type one of those TransCopy writes.
bool IsTransCopy(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= TcHeaderBytes && ReadBe16(bytes, TcHeaderOffset::Signature) == 0x5AA5 &&
         KnownDiskType(ReadLe8(bytes, TcHeaderOffset::DiskType));
}

TrackImageDisk DecodeTransCopy(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk refused;
  refused.problem = TrackImageProblem::Damaged;
  if (!IsTransCopy(bytes)) return refused;
  const std::uint8_t type = ReadLe8(bytes, TcHeaderOffset::DiskType);
  if (type == TcDiskType::AppleGcr || type == TcDiskType::CommodoreGcr) {
    refused.problem = type == TcDiskType::AppleGcr ? TrackImageProblem::AppleGcr : TrackImageProblem::CommodoreGcr;
    return refused;
  }
  const bool fm = type == TcDiskType::FmSingle || type == TcDiskType::AtariFm;
  const TrackEncoding first = fm ? TrackEncoding::Fm : TrackEncoding::Mfm;
  const TrackEncoding second = fm ? TrackEncoding::Mfm : TrackEncoding::Fm;
  // The tracks, each checked before any is read. A track inside the header
  // or past the end of the file is no track TransCopy wrote, and nor are
  // tracks that share bytes: theirs would add up to more than the file
  // holds past its header.
  struct Track {
    std::size_t start = 0;
    std::size_t length = 0;
  };
  std::vector<Track> tracks;
  std::size_t total = 0;
  for (std::size_t t = 0; t < TcTracks; ++t) {
    const std::size_t start = std::size_t{ReadBe16(bytes, TcHeaderOffset::TrackStarts + 2 * t)} * TcStartUnit;
    const std::size_t length = ReadLe16(bytes, TcHeaderOffset::TrackLengths + 2 * t);
    if (start == 0 || length == 0) continue;
    if (start < TcHeaderBytes || !FieldFits(bytes.size(), start, length)) return refused;
    total += length;
    tracks.push_back(Track{start, length});
  }
  if (tracks.empty() || total > bytes.size() - TcHeaderBytes) return refused;
  TrackSectorCollector collector;
  std::vector<std::uint8_t> cells;
  for (const Track& track : tracks) {
    cells.resize(track.length * 8);
    UnpackCellsMsbFirst(bytes.subspan(track.start, track.length), cells);
    TrackFindings found;
    ReadCellPass(cells, first, collector, found);
    if (found.idFields == 0) ReadCellPass(cells, second, collector, found);
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
