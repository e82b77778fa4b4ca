/*
 * Turns the decoded tracks of a floppy image into one raw disk. Flux intervals or packed bits
 * become arrays of cells, the cells are decoded into sectors, and a collector keeps those by
 * cylinder, head and record across passes. Each pass also adds its findings to a per-track tally,
 * which tells whether another revolution is worth reading. Building comes last: it settles one
 * geometry for the whole disk and lays the sectors out in order, with zeros where one is missing.
 */
#include "media/track_sectors.h"

#include <algorithm>

#include "bytes/byte_order.h"
#include "media/fat_layout.h"
#include "media/flux_pll.h"

namespace calvo {

namespace {

// A floppy has at most 86 cylinders and 2 heads; the bounds leave room for
// odd copiers and stop odd IDs from claiming a huge disk.
constexpr unsigned MaxCylinders = 100;
constexpr unsigned MaxHeads = 2;
constexpr unsigned MaxSectorsPerTrack = 64;

struct Geometry {
  unsigned cylinders = 0;
  unsigned heads = 0;
  unsigned sectors = 0;  // numbered 1..sectors
  std::size_t sectorBytes = 0;
};

}  // namespace

void TrackSectorCollector::Add(std::vector<TrackSector>& sectors, const TrackFindings& findings) {
  for (TrackSector& sector : sectors) {
    // The key is built before the move, while the sector is still whole. The caller's vector comes
    // back empty.
    const Key key{sector.cylinder, sector.head, sector.record};
    if (sectors_.find(key) == sectors_.end()) sectors_.emplace(key, std::move(sector));
  }
  sectors.clear();
  findings_.idFields += findings.idFields;
  findings_.badData += findings.badData;
  findings_.foreignSyncs += findings.foreignSyncs;
}

bool TrackSectorCollector::TrackComplete(const TrackFindings& track) const {
  // Needed because all_of is true for an empty list, so a track without ID fields would otherwise
  // pass as complete.
  if (track.idFields == 0) return false;
  return std::all_of(track.unread.begin(), track.unread.end(), [&](std::uint32_t id) {
    // An ID packs cylinder, head and record from bit 16 down: 0x050109 is cylinder 5, head 1,
    // record 9. The lookup covers all passes, so a sector unread in one revolution but read in
    // another counts as read.
    const Key key{static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 8),
                  static_cast<std::uint8_t>(id)};
    return sectors_.find(key) != sectors_.end();
  });
}

TrackImageDisk TrackSectorCollector::Build(std::uint64_t maxBytes) const {
  TrackImageDisk disk;
  if (sectors_.empty()) {
    // A tie, zero of each included, counts as blank.
    disk.problem =
        findings_.foreignSyncs > findings_.idFields ? TrackImageProblem::ForeignDisk : TrackImageProblem::Blank;
    return disk;
  }
  // The size of the sectors: that of the boot sector, else the commonest.
  Geometry geometry;
  const auto boot = sectors_.find(Key{0, 0, 1});
  std::map<std::size_t, std::size_t> sizes;
  for (const auto& [key, sector] : sectors_) {
    ++sizes[sector.data.size()];
    // Cylinders and heads count from 0 but records from 1: cylinder 79 gives 80 cylinders, while
    // record 9 gives 9 sectors.
    geometry.cylinders = std::max<unsigned>(geometry.cylinders, std::get<0>(key) + 1u);
    geometry.heads = std::max<unsigned>(geometry.heads, std::get<1>(key) + 1u);
    geometry.sectors = std::max<unsigned>(geometry.sectors, std::get<2>(key));
  }
  // On a tie the smaller size wins: the map runs in ascending order and max_element returns the
  // first of equals.
  geometry.sectorBytes = boot != sectors_.end()
                             ? boot->second.data.size()
                             : std::max_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
                                 return a.second < b.second;
                               })->first;
  // The boot sector's parameter block, when it agrees with the sectors:
  // it names the sectors a track and the heads even where a track did not
  // read, and the disk's length.
  if (boot != sectors_.end()) {
    const std::vector<std::uint8_t>& data = boot->second.data;
    if (const std::optional<DiskGeometry> parsed = ParseGeometry(data);
        parsed && ParseFatLayout(data, UINT64_MAX) && parsed->bytesPerSector == geometry.sectorBytes &&
        parsed->sectorsPerTrack <= MaxSectorsPerTrack && parsed->heads >= 1 && parsed->heads <= MaxHeads) {
      geometry.sectors = parsed->sectorsPerTrack;
      geometry.heads = parsed->heads;
      const std::uint32_t total = ReadLe16(data, BootSectorOffset::TotalSectors16) != 0
                                      ? ReadLe16(data, BootSectorOffset::TotalSectors16)
                                      : ReadLe32(data, BootSectorOffset::TotalSectors32);
      const std::uint32_t perCylinder = geometry.sectors * geometry.heads;
      if (total != 0 && perCylinder != 0) {
        // Rounds up so that a partly used last cylinder is kept: with 18 sectors a cylinder, 1440
        // sectors give 80 cylinders and 1441 give 81. A total of zero leaves the count taken from
        // the ID fields.
        geometry.cylinders = std::max<unsigned>(1, (total + perCylinder - 1) / perCylinder);
      }
    }
  }
  // After these bounds the loop counters below fit the key's bytes. Sectors outside them stay in
  // the map but are not placed.
  geometry.cylinders = std::min(geometry.cylinders, MaxCylinders);
  geometry.heads = std::min(geometry.heads, MaxHeads);
  geometry.sectors = std::min(geometry.sectors, MaxSectorsPerTrack);
  const std::uint64_t total =
      std::uint64_t{geometry.cylinders} * geometry.heads * geometry.sectors * geometry.sectorBytes;
  // Checked before the buffer is allocated, so the allocation stays within maxBytes.
  if (total == 0 || total > maxBytes) {
    disk.problem = TrackImageProblem::TooLarge;
    return disk;
  }
  disk.bytes.assign(static_cast<std::size_t>(total), 0);
  std::size_t at = 0;
  for (unsigned c = 0; c < geometry.cylinders; ++c) {
    for (unsigned h = 0; h < geometry.heads; ++h) {
      // The offset advances in the loop header, so a missing sector still takes up its place.
      for (unsigned r = 1; r <= geometry.sectors; ++r, at += geometry.sectorBytes) {
        const auto found = sectors_.find(
            Key{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(r)});
        if (found == sectors_.end()) {
          ++disk.badSectors;
          continue;
        }
        const std::vector<std::uint8_t>& data = found->second.data;
        // A longer sector is cut so it cannot spill into the next one; a shorter one leaves zeros
        // behind it.
        std::copy_n(data.begin(), std::min(data.size(), geometry.sectorBytes),
                    disk.bytes.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
  }
  return disk;
}

void UnpackCellsMsbFirst(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> cells) {
  // Cells past the last bit keep their former values. A byte of 0xA0 gives 1, 0, 1, 0, 0, 0, 0, 0.
  const std::size_t count = std::min(cells.size(), bytes.size() * 8);
  for (std::size_t i = 0; i < count; ++i) cells[i] = (bytes[i / 8] >> (7 - i % 8)) & 1u;
}

void ReadCellPass(std::span<const std::uint8_t> cells, TrackEncoding encoding, TrackSectorCollector& collector,
                  TrackFindings& track) {
  std::vector<TrackSector> sectors;
  // Kept apart from the track's tally because the collector sums what it is given: handing it the
  // running tally would count earlier revolutions again.
  TrackFindings pass;
  DecodeTrackCells(cells, encoding, sectors, pass);
  track.idFields += pass.idFields;
  track.badData += pass.badData;
  track.foreignSyncs += pass.foreignSyncs;
  track.unread.insert(track.unread.end(), pass.unread.begin(), pass.unread.end());
  collector.Add(sectors, pass);
}

void ReadFluxPass(std::span<const std::uint32_t> intervals, TrackSectorCollector& collector, TrackFindings& track) {
  const std::uint32_t peak = ShortestFluxPeak(intervals);
  if (peak < 2) return;
  // Cells at most: a track of 5 revolutions of HD, with room to spare.
  constexpr std::size_t MaxCells = std::size_t{8} << 20;
  std::vector<std::uint8_t> cells;
  cells.reserve(std::min(MaxCells, intervals.size() * 3));
  // MFM's shortest interval is two cells, FM's one.
  FluxToCells(intervals, peak / 2.0, cells, MaxCells);
  // The tally may already hold earlier revolutions, so only a rise shows that this pass found MFM.
  // Otherwise the same intervals are read again as FM, with a cell twice as long: a peak of 81
  // gives 40.5, then 81.
  const std::size_t before = track.idFields;
  ReadCellPass(cells, TrackEncoding::Mfm, collector, track);
  if (track.idFields != before) return;
  cells.clear();
  FluxToCells(intervals, peak, cells, MaxCells);
  ReadCellPass(cells, TrackEncoding::Fm, collector, track);
}

}  // namespace calvo
