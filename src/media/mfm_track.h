// The IBM track layout, as a floppy controller reads it: from the cells of
// one revolution (MFM or FM), or from the bytes of a track already
// separated from its clock, to the sectors whose ID field and data field
// both pass their CRC-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace calvo {

// CRC-16 as the controller computes it (CCITT: polynomial 0x1021, initial
// value 0xFFFF), over the sync bytes, the mark and the field; the field's
// CRC bytes included, a good field gives 0.
std::uint16_t FloppyCrc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0xFFFF);

// The largest size code a sector may carry (128 << 6 = 8192 bytes).
inline constexpr std::uint8_t MaxSectorSizeCode = 6;

// Offsets of an ID field after its address mark.
namespace IdFieldOffset {
inline constexpr std::size_t Cylinder = 0;
inline constexpr std::size_t Head = 1;
inline constexpr std::size_t Record = 2;
inline constexpr std::size_t SizeCode = 3;
inline constexpr std::size_t Crc = 4;
}  // namespace IdFieldOffset
inline constexpr std::size_t IdFieldBytes = 6;

// The marks that follow the sync of a field.
inline constexpr std::uint8_t IdAddressMark = 0xFE;
inline constexpr std::uint8_t DataAddressMark = 0xFB;
inline constexpr std::uint8_t DeletedDataAddressMark = 0xF8;
// The byte written three times with a missing clock before an MFM mark.
inline constexpr std::uint8_t MfmSyncByte = 0xA1;

// A sector as its ID field names it, with the data its data field held.
struct TrackSector {
  std::uint8_t cylinder = 0;
  std::uint8_t head = 0;
  std::uint8_t record = 0;
  std::uint8_t sizeCode = 0;
  std::vector<std::uint8_t> data;
};

enum class TrackEncoding { Mfm, Fm };

// What a pass over a track found besides the good sectors: ID fields whose
// data did not pass (or never came), and the syncs of an Amiga track, for
// telling why a disk read no sector at all.
struct TrackFindings {
  std::size_t idFields = 0;  // ID fields whose CRC held
  std::size_t badData = 0;   // of those, sectors whose data did not read
  // Pairs of MFM syncs followed by no IBM mark: an IBM field has three,
  // an Amiga sector two.
  std::size_t foreignSyncs = 0;
  // The sectors of those bad ones, as cylinder << 16 | head << 8 | record.
  std::vector<std::uint32_t> unread;
};

// The cells of a track: one byte per cell, 0 or 1, clock and data cells
// alternating, in the order they pass the head. Appends every sector found
// to 'sectors'.
void DecodeTrackCells(std::span<const std::uint8_t> cells, TrackEncoding encoding, std::vector<TrackSector>& sectors,
                      TrackFindings& findings);

// A track of data bytes (its clock already taken off, as DMK holds it),
// with the positions of its ID address marks (the 0xFE byte). 'step' is 2
// when each byte is written twice (single density in a double-density
// track), else 1.
void DecodeTrackBytes(std::span<const std::uint8_t> bytes, std::span<const std::size_t> idMarks, TrackEncoding encoding,
                      std::size_t step, std::vector<TrackSector>& sectors, TrackFindings& findings);

}  // namespace calvo
