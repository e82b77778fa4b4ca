// DMK: a 16-byte header, then each track as a table of 64 pointers to its
// ID address marks (bit 15 set for a double-density one) followed by the
// track's bytes, their clock already taken off. Sides alternate unless the
// header says single-sided.
#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace DmkHeaderOffset {
constexpr std::size_t WriteProtect = 0;
constexpr std::size_t Tracks = 1;
constexpr std::size_t TrackLength = 2;
constexpr std::size_t Flags = 4;
constexpr std::size_t Reserved = 5;  // 7 bytes of zeros
constexpr std::size_t NativeSignature = 12;
}  // namespace DmkHeaderOffset
constexpr std::size_t DmkHeaderBytes = 16;
constexpr std::size_t DmkPointers = 64;
constexpr std::size_t DmkPointerTableBytes = DmkPointers * 2;

constexpr std::uint8_t SingleSidedFlag = 0x10;
constexpr std::uint8_t SingleDensityFlag = 0x40;
constexpr std::uint8_t IgnoreDensityFlag = 0x80;
constexpr std::uint16_t DoubleDensityPointer = 0x8000;
constexpr std::uint16_t PointerOffsetMask = 0x3FFF;
constexpr unsigned MaxDmkTracks = 100;

unsigned Sides(std::span<const std::uint8_t> bytes) {
  return (ReadLe8(bytes, DmkHeaderOffset::Flags) & SingleSidedFlag) ? 1 : 2;
}

}  // namespace

bool IsDmk(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < DmkHeaderBytes) return false;
  const std::uint8_t protect = ReadLe8(bytes, DmkHeaderOffset::WriteProtect);
  if (protect != 0 && protect != 0xFF) return false;
  for (std::size_t i = DmkHeaderOffset::Reserved; i < DmkHeaderOffset::NativeSignature; ++i)
    if (bytes[i] != 0) return false;
  if (ReadLe32(bytes, DmkHeaderOffset::NativeSignature) != 0) return false;
  const std::size_t tracks = ReadLe8(bytes, DmkHeaderOffset::Tracks);
  const std::size_t length = ReadLe16(bytes, DmkHeaderOffset::TrackLength);
  if (tracks == 0 || tracks > MaxDmkTracks || length <= DmkPointerTableBytes || length > 0x4000) return false;
  // The file is the header and its tracks; an emulator may add a little.
  const std::size_t body = tracks * Sides(bytes) * length;
  if (bytes.size() < DmkHeaderBytes + body || bytes.size() > DmkHeaderBytes + body + length) return false;
  // The first track's first pointer names an ID address mark.
  const std::uint16_t pointer = ReadLe16(bytes, DmkHeaderBytes);
  const std::size_t mark = pointer & PointerOffsetMask;
  return pointer != 0 && mark < length && ReadLe8(bytes, DmkHeaderBytes + mark) == IdAddressMark;
}

TrackImageDisk DecodeDmk(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  if (!IsDmk(bytes)) return damaged;
  const std::size_t tracks = ReadLe8(bytes, DmkHeaderOffset::Tracks) * std::size_t{Sides(bytes)};
  const std::size_t length = ReadLe16(bytes, DmkHeaderOffset::TrackLength);
  const std::uint8_t flags = ReadLe8(bytes, DmkHeaderOffset::Flags);
  TrackSectorCollector collector;
  for (std::size_t track = 0; track < tracks; ++track) {
    const std::span<const std::uint8_t> data = bytes.subspan(DmkHeaderBytes + track * length, length);
    std::vector<std::size_t> mfmMarks;
    std::vector<std::size_t> fmMarks;
    for (std::size_t p = 0; p < DmkPointers; ++p) {
      const std::uint16_t pointer = ReadLe16(data, 2 * p);
      if (pointer == 0) break;
      const std::size_t mark = pointer & PointerOffsetMask;
      if (mark < DmkPointerTableBytes || mark >= length) continue;
      (pointer & DoubleDensityPointer ? mfmMarks : fmMarks).push_back(mark);
    }
    // Single-density bytes are written twice unless the header says
    // otherwise.
    const std::size_t fmStep = (flags & (SingleDensityFlag | IgnoreDensityFlag)) ? 1 : 2;
    std::vector<TrackSector> sectors;
    TrackFindings found;
    DecodeTrackBytes(data, mfmMarks, TrackEncoding::Mfm, 1, sectors, found);
    DecodeTrackBytes(data, fmMarks, TrackEncoding::Fm, fmStep, sectors, found);
    collector.Add(sectors, found);
  }
  return collector.Build(maxBytes);
}

}  // namespace calvo
