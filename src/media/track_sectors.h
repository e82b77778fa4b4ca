// The sectors read from the tracks of a bitstream or flux image, gathered
// into the raw disk they make: the first good copy of each sector (every
// revolution is read until a sector's CRC holds), placed by the cylinder,
// head and record of its ID field, its size from its ID; a sector no
// revolution read is a bad sector, left as zeros and counted.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "media/mfm_track.h"

namespace calvo {

// Why a file read as a bitstream or flux image gives no disk. TooLarge
// stays last: the child's answer is checked against it.
enum class TrackImageProblem {
  None,
  Damaged,       // the container's own structure does not hold together
  Blank,         // tracks, but no sector on any of them: blank or unformatted
  ForeignDisk,   // MFM tracks of an Amiga disk (no IBM sector, its pairs of syncs)
  AppleGcr,      // the image's header says an Apple II disk (GCR tracks)
  CommodoreGcr,  // the same for a Commodore disk
  TooLarge,      // the sectors would make a disk larger than the bound
};

struct TrackImageDisk {
  std::vector<std::uint8_t> bytes;  // cylinder, head, sector order
  std::uint32_t badSectors = 0;     // sectors of the geometry no revolution read
  TrackImageProblem problem = TrackImageProblem::None;
};

class TrackSectorCollector {
 public:
  // The sectors one revolution of one track gave; a sector already held
  // keeps its first good copy.
  void Add(std::vector<TrackSector>& sectors, const TrackFindings& findings);
  // True when the passes over one track whose findings are 'track' (summed
  // over its revolutions so far) found sectors and every sector whose ID
  // field they saw has been read: no further revolution is needed.
  bool TrackComplete(const TrackFindings& track) const;
  bool Empty() const { return sectors_.empty(); }
  // The raw disk: the geometry from the boot sector's parameter block when
  // it holds one that fits the sectors found, else from the largest
  // cylinder, head and record seen.
  TrackImageDisk Build(std::uint64_t maxBytes) const;

 private:
  using Key = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;  // C, H, R
  std::map<Key, TrackSector> sectors_;
  TrackFindings findings_;  // of all passes
};

// Fills 'cells' (one value a cell, 0 or 1) from the bits of 'bytes', most
// significant bit first, as far as either reaches.
void UnpackCellsMsbFirst(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> cells);

// One pass over the cells of a track (a revolution, or several one after
// the other) into the collector, its findings added to 'track'.
void ReadCellPass(std::span<const std::uint8_t> cells, TrackEncoding encoding, TrackSectorCollector& collector,
                  TrackFindings& track);

// The same over the intervals between flux changes, in any unit: the cell
// is found from the intervals (MFM, else FM) and the PLL turns them into
// cells.
void ReadFluxPass(std::span<const std::uint32_t> intervals, TrackSectorCollector& collector, TrackFindings& track);

}  // namespace calvo
