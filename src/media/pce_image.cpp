// PCE's PRI (a bitstream a track) and PSI (sectors) files: chunks of a
// 4-byte ID, a 4-byte size, the data and a CRC-32 (polynomial 0x1EDC6F41,
// initial 0, big-endian) over all three; all integers big-endian. A PRI
// "TRAK" chunk names the cylinder, head and length in bits of the track
// whose cells the "DATA" chunks after it hold (most significant bit
// first); a PSI "SECT" chunk names a sector whose bytes the "DATA" chunk
// after it holds (or a fill byte, when compressed).
#include <algorithm>
#include <string_view>

#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace ChunkOffset {
constexpr std::size_t Id = 0;
constexpr std::size_t Size = 4;
constexpr std::size_t Data = 8;
}  // namespace ChunkOffset
constexpr std::size_t ChunkOverheadBytes = 12;  // ID, size and CRC

namespace PriTrackOffset {
constexpr std::size_t Cylinder = 0;
constexpr std::size_t Head = 4;
constexpr std::size_t BitLength = 8;
}  // namespace PriTrackOffset
constexpr std::size_t PriTrackBytes = 16;

namespace PsiSectorOffset {
constexpr std::size_t Cylinder = 0;
constexpr std::size_t Head = 2;
constexpr std::size_t Sector = 3;
constexpr std::size_t Size = 4;
constexpr std::size_t Flags = 6;
constexpr std::size_t Fill = 7;
}  // namespace PsiSectorOffset
constexpr std::size_t PsiSectorBytes = 8;
constexpr std::uint8_t PsiCompressed = 1;
constexpr std::uint8_t PsiAlternate = 2;
constexpr std::uint8_t PsiDataCrcError = 4;

// A track's cells at the most: an ED track has 400,000.
constexpr std::uint32_t MaxTrackBits = 1u << 22;

std::uint32_t ChunkCrc(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0;
  for (std::uint8_t byte : bytes) {
    crc ^= std::uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x1EDC6F41u : crc << 1;
  }
  return crc;
}

bool IdIs(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view id) {
  if (!FieldFits(bytes.size(), offset, 4)) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (bytes[offset + i] != static_cast<std::uint8_t>(id[i])) return false;
  return true;
}

struct Chunk {
  std::string_view id;
  std::span<const std::uint8_t> data;
};

// Walks the chunks after the file header; false when one does not fit the
// file or its CRC does not hold.
template <typename Visit>
bool WalkChunks(std::span<const std::uint8_t> bytes, Visit visit) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (!FieldFits(bytes.size(), at, ChunkOverheadBytes)) return false;
    const std::size_t size = ReadBe32(bytes, at + ChunkOffset::Size);
    if (!FieldFits(bytes.size(), at + ChunkOffset::Data, size) ||
        !FieldFits(bytes.size(), at + ChunkOffset::Data + size, 4)) {
      return false;
    }
    const std::span<const std::uint8_t> covered = bytes.subspan(at, ChunkOffset::Data + size);
    if (ChunkCrc(covered) != ReadBe32(bytes, at + ChunkOffset::Data + size)) return false;
    const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at + ChunkOffset::Id), 4);
    if (id == "END ") return true;
    visit(Chunk{id, bytes.subspan(at + ChunkOffset::Data, size)});
    at += ChunkOverheadBytes + size;
  }
  return true;  // no end chunk: what was read stands
}

}  // namespace

bool IsPri(std::span<const std::uint8_t> bytes) { return IdIs(bytes, 0, "PRI "); }
bool IsPsi(std::span<const std::uint8_t> bytes) { return IdIs(bytes, 0, "PSI "); }

TrackImageDisk DecodePri(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsPri(bytes)) return damaged;
  TrackSectorCollector collector;
  std::vector<std::uint8_t> cells;
  std::uint32_t bits = 0;
  bool bad = false;
  auto finishTrack = [&] {
    if (!cells.empty()) {
      TrackFindings found;
      ReadCellPass(cells, TrackEncoding::Mfm, collector, found);
      if (found.idFields == 0) ReadCellPass(cells, TrackEncoding::Fm, collector, found);
    }
    cells.clear();
  };
  const bool walked = WalkChunks(bytes, [&](const Chunk& chunk) {
    if (chunk.id == "TRAK") {
      finishTrack();
      if (chunk.data.size() < PriTrackBytes) {
        bad = true;
        return;
      }
      bits = ReadBe32(chunk.data, PriTrackOffset::BitLength);
      if (bits > MaxTrackBits) bad = true;
      // The cylinder and head (PriTrackOffset::Cylinder, ::Head) only name
      // the track's place: the sectors are placed by their IDs.
    } else if (chunk.id == "DATA" && !bad) {
      const std::size_t at = cells.size();
      const std::size_t take = std::min<std::size_t>(chunk.data.size() * 8, bits - std::min<std::size_t>(bits, at));
      cells.resize(at + take);
      UnpackCellsMsbFirst(chunk.data, std::span(cells).subspan(at, take));
    }
  });
  finishTrack();
  if (!walked || bad) return damaged;
  return collector.Build(maxBytes);
}

TrackImageDisk DecodePsi(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsPsi(bytes)) return damaged;
  TrackSectorCollector collector;
  TrackSector sector;
  bool open = false;
  bool spoilt = false;
  TrackFindings found;
  std::vector<TrackSector> sectors;
  auto finishSector = [&] {
    if (open && !spoilt) sectors.push_back(std::move(sector));
    open = false;
  };
  bool bad = false;
  const bool walked = WalkChunks(bytes, [&](const Chunk& chunk) {
    if (chunk.id == "SECT") {
      finishSector();
      if (chunk.data.size() < PsiSectorBytes) {
        bad = true;
        return;
      }
      const std::uint8_t flags = ReadLe8(chunk.data, PsiSectorOffset::Flags);
      const std::size_t size = ReadBe16(chunk.data, PsiSectorOffset::Size);
      std::uint8_t code = 0;
      while ((std::size_t{128} << code) < size && code < MaxSectorSizeCode) ++code;
      sector = TrackSector{static_cast<std::uint8_t>(ReadBe16(chunk.data, PsiSectorOffset::Cylinder)),
                           ReadLe8(chunk.data, PsiSectorOffset::Head),
                           ReadLe8(chunk.data, PsiSectorOffset::Sector),
                           code,
                           {}};
      // A sector whose size is not a controller's reads as bad.
      spoilt = (std::size_t{128} << code) != size || (flags & (PsiAlternate | PsiDataCrcError));
      if (flags & PsiCompressed) sector.data.assign(size, ReadLe8(chunk.data, PsiSectorOffset::Fill));
      ++found.idFields;
      open = true;
    } else if (chunk.id == "DATA" && open) {
      sector.data.assign(chunk.data.begin(), chunk.data.end());
      if (sector.data.size() != (std::size_t{128} << sector.sizeCode)) spoilt = true;
    }
  });
  finishSector();
  if (!walked || bad) return damaged;
  for (TrackSector& s : sectors)
    if (s.data.empty()) s.data.assign(std::size_t{128} << s.sizeCode, 0);
  collector.Add(sectors, found);
  return collector.Build(maxBytes);
}

}  // namespace calvo
