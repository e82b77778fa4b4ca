/*
 * Builds floppy images in several track-level formats from a plain sector image, as input for
 * tests of their readers. GeometryOfRaw takes the disk's shape from the boot sector, and
 * TrackCells lays one track out as a vector with one 0 or 1 per cell, clock and data cells in
 * turn. The makers then pack those cells into bits, or turn them into the times between flux
 * changes, and wrap them in headers and track tables. MakePsi is the exception: it stores sectors
 * and needs no cells. TransCopyImage takes tracks that are already packed, so a test can also hand
 * it its own.
 */
#include "track_image_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <zlib.h>

#include "bytes/byte_order.h"
#include "media/fat_layout.h"
#include "media/mfm_track.h"

namespace calvo {

namespace {

// Encodes bytes into cells, two for each bit: the clock cell, then the data cell. previous_
// carries the last data bit from one call to the next, because an MFM clock depends on the bit
// before it, even across bytes and marks.
class CellWriter {
 public:
  explicit CellWriter(bool fm) : fm_(fm) {}
  void Byte(std::uint8_t value) {
    for (int bit = 7; bit >= 0; --bit) {
      const std::uint8_t data = (value >> bit) & 1u;
      // FM sets each clock; MFM sets one only between two 0 bits. After a 0 bit, 0x4E becomes the
      // cells 0x9254 and 0x00 becomes 0xAAAA.
      const std::uint8_t clock = fm_ ? 1 : static_cast<std::uint8_t>(!(previous_ | data));
      cells_.push_back(clock);
      cells_.push_back(data);
      previous_ = data;
    }
  }
  void Bytes(std::uint8_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Byte(value);
  }
  // 16 cells as they stand (a mark with a missing clock).
  void Raw(std::uint16_t word) {
    for (int bit = 15; bit >= 0; --bit) cells_.push_back((word >> bit) & 1u);
    // The lowest bit of the word is a data cell, so the clock of the next byte follows from it.
    previous_ = word & 1u;
  }
  std::vector<std::uint8_t>& Cells() { return cells_; }

 private:
  bool fm_;
  std::vector<std::uint8_t> cells_;
  std::uint8_t previous_ = 0;
};

// Lays out one whole track: a lead-in gap, then for each sector an ID field, a gap, a data field
// and a gap, then gap bytes up to exactly the number of cells asked for. spoiltRecord counts from
// 1 and matters only when spoil is set.
std::vector<std::uint8_t> TrackCells(const std::vector<std::uint8_t>& raw, const RawGeometry& g, unsigned cylinder,
                                     unsigned head, std::size_t cells, bool fm, bool spoil, unsigned spoiltRecord) {
  CellWriter w(fm);
  const std::uint8_t gap = fm ? 0xFF : 0x4E;
  const std::size_t syncBytes = fm ? 6 : 12;
  w.Bytes(gap, fm ? 40 : 80);
  // The size code is the power of two over 128: 512-byte sectors give 2, since 128 << 2 is 512.
  std::uint8_t sizeCode = 0;
  while ((128u << sizeCode) < g.sectorBytes) ++sizeCode;
  // Interleave 1:1, sectors in order from 1.
  for (unsigned r = 1; r <= g.sectors; ++r) {
    // The raw image runs through the sectors of a track, then the heads, then the cylinders. With
    // 2 heads and 9 sectors of 512 bytes, cylinder 1, head 0, sector 1 starts at (2 * 9 + 0) * 512
    // = 9216.
    const std::size_t offset = ((std::size_t{cylinder} * g.heads + head) * g.sectors + (r - 1)) * g.sectorBytes;
    std::vector<std::uint8_t> id{static_cast<std::uint8_t>(cylinder), static_cast<std::uint8_t>(head),
                                 static_cast<std::uint8_t>(r), sizeCode};
    std::vector<std::uint8_t> data(raw.begin() + static_cast<std::ptrdiff_t>(offset),
                                   raw.begin() + static_cast<std::ptrdiff_t>(offset + g.sectorBytes));
    // Writes one field: sync zeros, the address mark, the bytes and their CRC. ID and data fields
    // differ only in mark and content.
    auto field = [&](std::uint8_t mark, const std::vector<std::uint8_t>& bytes, bool spoilt) {
      w.Bytes(0, syncBytes);
      std::vector<std::uint8_t> covered;
      if (fm) {
        // In FM the mark itself lacks clocks: 0xF57E holds data 0xFE and 0xF56F data 0xFB, both
        // with clock bits 0xC7 instead of 0xFF. Byte() would write the full clocks, and a reader
        // could not tell the mark from data.
        w.Raw(mark == IdAddressMark ? 0xF57E : 0xF56F);
      } else {
        // 0x4489 is 0xA1 with one clock left out, a pattern that ordinary MFM data does not give.
        // The mark that follows is a normally encoded byte.
        for (int k = 0; k < 3; ++k) w.Raw(0x4489);
        w.Byte(mark);
        // In MFM the CRC also runs over the three sync bytes; in FM it starts at the mark.
        covered = {MfmSyncByte, MfmSyncByte, MfmSyncByte};
      }
      covered.push_back(mark);
      covered.insert(covered.end(), bytes.begin(), bytes.end());
      // Taken from the bytes before any spoiling, so that a spoilt field no longer matches its
      // CRC.
      const std::uint16_t crc = FloppyCrc16(covered);
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        // Spoiling flips a single bit in the middle byte, byte 256 of 512. The field keeps its
        // length and its marks, and only the CRC check shows the damage.
        w.Byte(static_cast<std::uint8_t>(bytes[k] ^ (spoilt && k == bytes.size() / 2 ? 0x10 : 0)));
      }
      w.Byte(static_cast<std::uint8_t>(crc >> 8));
      w.Byte(static_cast<std::uint8_t>(crc & 0xFF));
    };
    field(IdAddressMark, id, false);
    w.Bytes(gap, fm ? 11 : 22);
    // The ID field stays good, so a reader still finds the spoilt sector and then fails on its
    // data.
    field(DataAddressMark, data, spoil && r == spoiltRecord);
    w.Bytes(gap, g.sectors >= 15 ? 84 : 80);
  }
  std::vector<std::uint8_t>& out = w.Cells();
  // Cutting the track to size here would lose part of the last sectors, so a track that is too
  // long is an error.
  if (out.size() > cells) throw std::runtime_error("track does not fit its cells");
  while (out.size() < cells) w.Byte(gap);
  // Gap bytes come 16 cells at a time and may run past the end; the surplus is cut off.
  out.resize(cells);
  return out;
}

// The intervals between the 1 cells, in cells.
std::vector<std::uint32_t> CellIntervals(const std::vector<std::uint8_t>& cells) {
  // Each interval counts the cells up to and including the next 1, so 0 1 0 0 1 0 gives 2 and 3.
  // The cells after the last 1 are dropped, and the sum can be a little less than the track.
  std::vector<std::uint32_t> intervals;
  std::uint32_t run = 0;
  for (std::uint8_t cell : cells) {
    ++run;
    if (cell) {
      intervals.push_back(run);
      run = 0;
    }
  }
  return intervals;
}

void PushBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// Appends the low bytes of value, lowest first; bytes may be at most 4, as a wider shift would
// exceed the type.
void PushLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// A CRC-32 taken from the high bit down, with polynomial 0x1EDC6F41, a start value of 0 and no
// final inversion. zlib's crc32 uses another polynomial and bit order and cannot stand in for it.
std::uint32_t PceCrc(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::uint32_t crc = 0;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= std::uint32_t{bytes[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x1EDC6F41u : crc << 1;
  }
  return crc;
}

// One chunk of a PCE file: ID, big-endian size, data, CRC of all three.
void PceChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& data) {
  // The CRC must start at this chunk's ID, not at the start of the file, where earlier chunks lie.
  const std::size_t start = out.size();
  out.insert(out.end(), id, id + 4);
  // The size counts the data alone, so an empty chunk still takes 12 bytes: ID, size and CRC.
  PushBe32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  PushBe32(out, PceCrc(out, start));
}

void PushBe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace

// The first cell goes to bit 7: 1 0 0 1 0 0 1 0 packs to 0x92. Cells must be 0 or 1, or they would
// spill into their neighbours, and an unfinished last byte is filled up with zeros.
std::vector<std::uint8_t> PackMsbFirst(const std::vector<std::uint8_t>& cells) {
  std::vector<std::uint8_t> bytes((cells.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) bytes[i / 8] |= static_cast<std::uint8_t>(cells[i] << (7 - i % 8));
  return bytes;
}

// Counts the cylinders from the length of the image: 737280 bytes at 512 * 9 * 2 to a cylinder
// make 80. A partial cylinder at the end is left out, so the makers read only whole tracks.
RawGeometry GeometryOfRaw(const std::vector<std::uint8_t>& raw) {
  RawGeometry g;
  g.sectorBytes = ReadLe16(raw, BootSectorOffset::BytesPerSector);
  g.sectors = ReadLe16(raw, BootSectorOffset::SectorsPerTrack);
  g.heads = ReadLe16(raw, BootSectorOffset::Heads);
  // Any zero here would make the division below divide by zero.
  if (g.sectorBytes == 0 || g.sectors == 0 || g.heads == 0) throw std::runtime_error("no geometry in the image");
  g.cylinders = static_cast<unsigned>(raw.size() / (std::size_t{g.sectorBytes} * g.sectors * g.heads));
  return g;
}

// Both functions split at 15 sectors and must change together: 200000 cells of 1000 ns and 100000
// cells of 2000 ns each last 200 ms, one turn at 300 rpm.
std::size_t TrackCellsFor(const RawGeometry& geometry) { return geometry.sectors >= 15 ? 200000 : 100000; }
unsigned CellNanoseconds(const RawGeometry& geometry) { return geometry.sectors >= 15 ? 1000 : 2000; }

std::vector<std::uint8_t> MfmTrackCells(const std::vector<std::uint8_t>& raw, const RawGeometry& geometry,
                                        unsigned cylinder, unsigned head, std::size_t cells, bool spoil,
                                        unsigned spoiltRecord) {
  return TrackCells(raw, geometry, cylinder, head, cells, false, spoil, spoiltRecord);
}

// The FM variant has no way to spoil a sector; record 0 matches none.
std::vector<std::uint8_t> FmTrackCells(const std::vector<std::uint8_t>& raw, const RawGeometry& geometry,
                                       unsigned cylinder, unsigned head, std::size_t cells) {
  return TrackCells(raw, geometry, cylinder, head, cells, true, false, 0);
}

// Lays out a header block, a track list block and then the tracks, in units of 512 bytes. Both
// sides of a cylinder share one track entry, their bytes interleaved in halves of a block.
std::vector<std::uint8_t> MakeHfe(const std::vector<std::uint8_t>& raw, bool v3) {
  const RawGeometry g = GeometryOfRaw(raw);
  const std::size_t cells = TrackCellsFor(g);
  const std::size_t sideBytes = cells / 8;
  // Each track's both sides, in 512-byte blocks of 256 + 256.
  const std::size_t blocksPerTrack = (sideBytes + 255) / 256;
  // The header and the track list take one 512-byte block each; whatever is not set below stays
  // 0xFF.
  std::vector<std::uint8_t> out(1024, 0xFF);
  const std::string signature = v3 ? "HXCHFEV3" : "HXCPICFE";
  std::copy(signature.begin(), signature.end(), out.begin());
  out[8] = 0;
  out[9] = static_cast<std::uint8_t>(g.cylinders);
  out[10] = static_cast<std::uint8_t>(g.heads);
  out[11] = 0;  // ISO IBM MFM
  WriteLe16(out, 12, g.sectors >= 15 ? 500 : 250);
  WriteLe16(out, 14, 300);
  out[16] = 7;  // generic Shugart
  out[17] = 1;
  WriteLe16(out, 18, 1);  // the track list in block 1
  for (unsigned c = 0; c < g.cylinders; ++c) {
    // out is a whole number of blocks at this point. The first track starts at block 2; at 12500
    // bytes a side it takes 49 blocks, so the second starts at block 51.
    const std::size_t block = out.size() / 512;
    WriteLe16(out, 512 + 4 * c, static_cast<std::uint16_t>(block));
    WriteLe16(out, 512 + 4 * c + 2, static_cast<std::uint16_t>(blocksPerTrack * 512));
    std::vector<std::uint8_t> track(blocksPerTrack * 512, 0);
    // Runs over two sides even on a one-sided disk, because the block layout has room for both;
    // the missing side stays zero.
    for (unsigned h = 0; h < 2; ++h) {
      std::vector<std::uint8_t> side(blocksPerTrack * 256, 0);
      if (h < g.heads) {
        const std::vector<std::uint8_t> bits = MfmTrackCells(raw, g, c, h, sideBytes * 8);
        // The first cell goes to bit 0 here, the reverse of PackMsbFirst.
        for (std::size_t i = 0; i < bits.size(); ++i) side[i / 8] |= static_cast<std::uint8_t>(bits[i] << (i % 8));
        // v3: opcodes in place of the first gap bytes, as they stand in the
        // file (bits reversed): an index, a no-operation, a bit rate, and
        // the skipping of 4 cells of the byte after the count.
        if (v3) {
          const std::uint8_t opcodes[] = {0x8F, 0x0F, 0x4F, 0x00, 0xCF, 0x20};
          // Six bytes replace 48 cells, well inside the 1280 cells of the lead-in gap, so no sync
          // or mark is touched.
          std::copy(std::begin(opcodes), std::end(opcodes), side.begin());
        }
      }
      // Side h takes its half of each block: for side 1, bytes 256 to 511 go to offset 768 of the
      // track, the second half of block 1.
      for (std::size_t b = 0; b < blocksPerTrack; ++b)
        std::copy_n(side.begin() + static_cast<std::ptrdiff_t>(b * 256), 256,
                    track.begin() + static_cast<std::ptrdiff_t>(b * 512 + h * 256));
    }
    out.insert(out.end(), track.begin(), track.end());
  }
  return out;
}

// Writes flux times for several turns of each track. Cells are built anew for each turn, so a
// sector can be bad in one turn and good in another, as the spoilt list says.
std::vector<std::uint8_t> MakeScp(const std::vector<std::uint8_t>& raw, unsigned revolutions,
                                  const std::vector<SpoiltSector>& spoilt) {
  const RawGeometry g = GeometryOfRaw(raw);
  const std::size_t cells = TrackCellsFor(g);
  // Times are in units of 25 ns, so a cell is 80 units long, or 40 at high density.
  const double unitsPerCell = CellNanoseconds(g) / 25.0;
  std::vector<std::uint8_t> out(0x10 + 168 * 4, 0);
  out[0] = 'S';
  out[1] = 'C';
  out[2] = 'P';
  out[3] = 0x22;
  out[4] = 0x40;  // IBM PC
  out[5] = static_cast<std::uint8_t>(revolutions);
  out[6] = 0;
  // Track numbers count two sides to a cylinder even when the disk has one, so that t / 2 and t %
  // 2 hold for both kinds.
  const unsigned tracks = g.cylinders * 2;
  out[7] = static_cast<std::uint8_t>(tracks - 1);
  out[8] = 0x01;  // index
  out[10] = 0;
  // A fixed seed gives the same image on each run, so a failing test can be repeated.
  std::uint32_t jitter = 12345;
  for (unsigned t = 0; t < tracks; ++t) {
    const unsigned c = t / 2;
    const unsigned h = t % 2;
    // A side that does not exist keeps the offset 0 in the table.
    if (h >= g.heads) continue;
    const std::size_t start = out.size();
    WriteLe32(out, 0x10 + 4 * t, static_cast<std::uint32_t>(start));
    out.insert(out.end(), {'T', 'R', 'K', static_cast<std::uint8_t>(t)});
    const std::size_t table = out.size();
    // Room for 12 bytes per turn is kept ahead of the flux data and filled in below, once the
    // lengths are known.
    out.resize(out.size() + 12 * revolutions);
    for (unsigned r = 0; r < revolutions; ++r) {
      // 0 stands for no spoilt sector, as sectors count from 1. If several entries match the same
      // turn, the last one wins.
      unsigned record = 0;
      for (const SpoiltSector& s : spoilt)
        if (s.cylinder == c && s.head == h &&
            std::find(s.revolutions.begin(), s.revolutions.end(), r) != s.revolutions.end())
          record = s.record;
      const std::vector<std::uint32_t> intervals =
          CellIntervals(MfmTrackCells(raw, g, c, h, cells, record != 0, record));
      const std::size_t data = out.size();
      std::uint32_t total = 0;
      for (std::uint32_t cellsApart : intervals) {
        // A little noise (a few percent) on each change, as a drive gives.
        jitter = jitter * 1103515245u + 12345u;
        // The remainder 0 to 8 less 4 gives -4 % to +4 %. An interval of 4 cells at 80 units,
        // nominally 320, comes out between 307 and 333.
        const double noise = (static_cast<int>((jitter >> 16) % 9) - 4) * 0.01;
        const std::uint32_t units = static_cast<std::uint32_t>(cellsApart * unitsPerCell * (1 + noise) + 0.5);
        PushBe16(out, units);
        // Adds the rounded values as written, so the turn's length equals the sum a reader gets.
        total += units;
      }
      WriteLe32(out, table + 12 * r, total);
      WriteLe32(out, table + 12 * r + 4, static_cast<std::uint32_t>(intervals.size()));
      // Counted from the TRK header of this track, whereas the table in the file header holds
      // offsets from the start of the file.
      WriteLe32(out, table + 12 * r + 8, static_cast<std::uint32_t>(data - start));
    }
  }
  return out;
}

// Stores the decoded bytes of each track instead of its cells. A table of 64 pointers to the ID
// marks precedes them, because the bytes alone no longer show which clocks were missing.
std::vector<std::uint8_t> MakeDmk(const std::vector<std::uint8_t>& raw) {
  const RawGeometry g = GeometryOfRaw(raw);
  // The length includes the 128 bytes of the pointer table: 0x1900 leaves 6272 bytes of track,
  // made from 100352 cells.
  const std::size_t trackBytes = g.sectors >= 15 ? 0x3180 : 0x1900;
  std::vector<std::uint8_t> out(16, 0);
  out[1] = static_cast<std::uint8_t>(g.cylinders);
  WriteLe16(out, 2, static_cast<std::uint16_t>(trackBytes));
  out[4] = g.heads == 1 ? 0x10 : 0;
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      // The track's bytes: its cells' data bits, with the marks found as
      // the cells are read.
      const std::vector<std::uint8_t> cells = MfmTrackCells(raw, g, c, h, (trackBytes - 128) * 16);
      std::vector<std::uint8_t> track(trackBytes, 0);
      std::size_t pointers = 0;
      for (std::size_t b = 0; b < trackBytes - 128; ++b) {
        unsigned value = 0;
        // Takes the second cell of each pair and drops the clock. Bytes stay aligned because marks
        // also take 16 cells, and 0x4489 reads back as 0xA1.
        for (int bit = 0; bit < 8; ++bit) value = (value << 1) | cells[b * 16 + 2 * bit + 1];
        track[128 + b] = static_cast<std::uint8_t>(value);
        // An ID mark: 0xFE after three 0xA1.
        if (value == IdAddressMark && b >= 3 && track[128 + b - 1] == MfmSyncByte &&
            track[128 + b - 2] == MfmSyncByte && track[128 + b - 3] == MfmSyncByte && pointers < 64) {
          // The offset counts from the start of the table. The first ID mark follows 80 gap bytes,
          // 12 sync bytes and 3 marks, so b is 95 and the entry is 0x8000 | 223 = 0x80DF. Unused
          // entries stay 0.
          WriteLe16(track, 2 * pointers++, static_cast<std::uint16_t>(0x8000 | (128 + b)));
        }
      }
      out.insert(out.end(), track.begin(), track.end());
    }
  }
  return out;
}

// Writes a header, a table of 16 bytes per track and the tracks compressed with zlib. The old form
// lists stretches of magnetisation, the new one the distances between flux changes; both count
// nanoseconds.
std::vector<std::uint8_t> MakeMfi(const std::vector<std::uint8_t>& raw, bool old) {
  const RawGeometry g = GeometryOfRaw(raw);
  const std::uint32_t cell = CellNanoseconds(g);
  const char* signature = old ? "MESSFLOPPYIMAGE" : "MAMEFLOPPYIMAGE";
  // The signature has 15 letters, and the literal's closing zero is copied as the 16th byte.
  std::vector<std::uint8_t> out(signature, signature + 16);
  PushLe(out, g.cylinders, 4);
  PushLe(out, g.heads, 4);
  // The form factor and variant as four letters each, little-endian:
  // "525 " for 40 cylinders, else "35  "; "SS" or "DS", then "DD" or "HD".
  PushLe(out, g.cylinders <= 42 ? 0x20353235 : 0x20203533, 4);
  PushLe(out, (g.sectors >= 15 ? 0x44480000u : 0x44440000u) | (g.heads == 2 ? 0x5344 : 0x5353), 4);
  const std::size_t table = out.size();
  // The table is filled track by track below, since the packed sizes are known only after
  // compression.
  out.resize(out.size() + std::size_t{g.cylinders} * g.heads * 16);
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      const std::vector<std::uint8_t> cells = MfmTrackCells(raw, g, c, h, TrackCellsFor(g));
      std::vector<std::uint8_t> values;
      if (old) {
        // Zones: each run from one change to the next, orientations
        // alternating, the first from the start of the track.
        std::uint32_t run = 0;
        // The orientation sits above bit 27 and the time below it. A whole turn of 200000000 ns
        // still fits the 28 bits.
        std::uint32_t orientation = 0;
        for (std::uint8_t one : cells) {
          run += cell;
          if (!one) continue;
          PushLe(values, (orientation << 28) | run, 4);
          orientation ^= 1;
          run = 0;
        }
        // The stretch after the last change is kept, so that the times add up to the full turn.
        if (run) PushLe(values, (orientation << 28) | run, 4);
      } else {
        std::uint32_t last = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
          if (!cells[i]) continue;
          // A change is put in the middle of its cell. With 2000 ns cells, cell 1 lies at 3000 and
          // cell 4 at 9000, so the second value is 6000.
          const std::uint32_t position = static_cast<std::uint32_t>(i * cell + cell / 2);
          PushLe(values, position - last, 4);  // type 0: a flux change
          last = position;
        }
      }
      // compress needs the size of the buffer on entry and replaces it with the size used, to
      // which packed is then cut.
      uLongf packedSize = compressBound(values.size());
      std::vector<std::uint8_t> packed(packedSize);
      if (compress(packed.data(), &packedSize, values.data(), values.size()) != Z_OK)
        throw std::runtime_error("zlib compress failed");
      packed.resize(packedSize);
      const std::size_t entry = table + (std::size_t{c} * g.heads + h) * 16;
      // Taken before the data is appended, when the end of out is where this track will start.
      WriteLe32(out, entry, static_cast<std::uint32_t>(out.size()));
      WriteLe32(out, entry + 4, static_cast<std::uint32_t>(packed.size()));
      WriteLe32(out, entry + 8, static_cast<std::uint32_t>(values.size()));
      out.insert(out.end(), packed.begin(), packed.end());
    }
  }
  return out;
}

std::vector<std::uint8_t> MakeHxcMfm(const std::vector<std::uint8_t>& raw) {
  const RawGeometry g = GeometryOfRaw(raw);
  const std::size_t trackBytes = TrackCellsFor(g) / 8;
  std::vector<std::uint8_t> out = {'H', 'X', 'C', 'M', 'F', 'M', 0};
  PushLe(out, g.cylinders, 2);
  PushLe(out, g.heads, 1);
  PushLe(out, 300, 2);
  PushLe(out, g.sectors >= 15 ? 500 : 250, 2);
  PushLe(out, 0, 1);
  PushLe(out, 19, 4);  // the track list right after the header
  // A list entry is 2 + 1 + 4 + 4 = 11 bytes. For 80 cylinders and 2 heads the tracks start at 19
  // + 1760 = 1779.
  const std::size_t first = 19 + std::size_t{g.cylinders} * g.heads * 11;
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      PushLe(out, c, 2);
      PushLe(out, h, 1);
      PushLe(out, static_cast<std::uint32_t>(trackBytes), 4);
      PushLe(out, static_cast<std::uint32_t>(first + (std::size_t{c} * g.heads + h) * trackBytes), 4);
    }
  }
  // Must follow the same order as the list above, whose offsets were worked out before the tracks
  // were written.
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      const std::vector<std::uint8_t> bytes = PackMsbFirst(MfmTrackCells(raw, g, c, h, trackBytes * 8));
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
  return out;
}

std::vector<std::uint8_t> Make86f(const std::vector<std::uint8_t>& raw, bool lsbFirst) {
  const RawGeometry g = GeometryOfRaw(raw);
  // Rounded down to whole groups of 16 cells, so cells / 8 below is exact.
  const std::size_t cells = TrackCellsFor(g) / 16 * 16;
  std::vector<std::uint8_t> out = {'8', '6', 'B', 'F', 0x0C, 0x02};
  // Two sides, the total bit-cell count given, the hole of the density.
  const unsigned hole = g.sectors >= 15 ? 1 : 0;
  PushLe(out, (g.heads == 2 ? 0x0008u : 0u) | 0x0080u | 0x1000u | hole << 1, 2);
  const std::size_t tracks = std::size_t{g.cylinders} * g.heads;
  // Each track has a 10-byte header of its own: flags, cell count and index position. With 100000
  // cells it takes 12510 bytes, and the offset table relies on this fixed size.
  const std::size_t trackBytes = 2 + 4 + 4 + cells / 8;
  const std::size_t first = 8 + tracks * 4;
  for (std::size_t t = 0; t < tracks; ++t) PushLe(out, static_cast<std::uint32_t>(first + t * trackBytes), 4);
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      PushLe(out, 0x0008u | (hole == 1 ? 0u : 2u), 2);  // MFM, 500 or 250 kbps
      PushLe(out, static_cast<std::uint32_t>(cells), 4);
      PushLe(out, 0, 4);  // the index hole at the first cell
      std::vector<std::uint8_t> bytes = PackMsbFirst(MfmTrackCells(raw, g, c, h, cells));
      if (lsbFirst)
        for (std::uint8_t& b : bytes) {
          // Mirrors the bits of each byte, so 0x92 becomes 0x49; the order of the bytes stays.
          std::uint8_t reversed = 0;
          for (int i = 0; i < 8; ++i) reversed = static_cast<std::uint8_t>(reversed | ((b >> i) & 1) << (7 - i));
          b = reversed;
        }
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
  return out;
}

// Entry 2 * cylinder + head of tracks holds the packed bytes of that side, and an empty one stands
// for a track that is absent.
std::vector<std::uint8_t> TransCopyImage(std::uint8_t diskType, const std::vector<std::vector<std::uint8_t>>& tracks,
                                         std::size_t firstTrack) {
  // The header as TransCopy writes it: 0x000 the signature 0x5A 0xA5, 0x002
  // and 0x022 two comment lines of 32 bytes, 0x100 the disk type, 0x101 the
  // first cylinder, 0x102 the last, 0x103 the sides, 0x104 the cylinder
  // step; 256 entries each from 0x105 the skews (little-endian, 0x1111 for
  // none), 0x305 the starts (big-endian, in 256 bytes, 0 for none), 0x505
  // the lengths in bytes (little-endian, 0x3333 for none), 0x705 the flags
  // (a byte of options, then the track's type; 0x4444 for none). The tracks
  // from 0x4000, each on a 256-byte boundary, none across a 64 KB one.
  std::vector<std::uint8_t> out((std::max<std::size_t>(firstTrack, 0x905) + 255) / 256 * 256, 0);
  out[0x000] = 0x5A;
  out[0x001] = 0xA5;
  const std::string comment = "CALVODIR TEST DISK";
  std::copy(comment.begin(), comment.end(), out.begin() + 0x002);
  // Rounded up, so a list that ends with a head 0 track still counts its cylinder.
  const std::size_t cylinders = (tracks.size() + 1) / 2;
  bool twoSided = false;
  for (std::size_t t = 1; t < tracks.size(); t += 2) twoSided = twoSided || !tracks[t].empty();
  out[0x100] = diskType;
  out[0x101] = 0;
  out[0x102] = static_cast<std::uint8_t>(cylinders == 0 ? 0 : cylinders - 1);
  out[0x103] = twoSided ? 2 : 1;
  out[0x104] = 1;
  // All entries start out as absent; the loop below overwrites those of the tracks it stores.
  for (std::size_t t = 0; t < 256; ++t) {
    WriteLe16(out, 0x105 + 2 * t, 0x1111);
    WriteLe16(out, 0x505 + 2 * t, 0x3333);
    WriteLe16(out, 0x705 + 2 * t, 0x4444);
  }
  for (std::size_t t = 0; t < tracks.size() && t < 256; ++t) {
    const std::vector<std::uint8_t>& track = tracks[t];
    if (track.empty()) continue;
    std::size_t start = out.size();
    // The XOR has bits above 15 only if the first and last byte lie in different 64 KB pages. A
    // track of 12500 bytes at 0xD300 would end at 0x103D3, so it moves to 0x10000.
    if ((start ^ (start + track.size() - 1)) >> 16 != 0) start = (start + 0xFFFF) & ~std::size_t{0xFFFF};
    out.resize(start, 0);
    WriteLe16(out, 0x105 + 2 * t, 0);
    // The start is a multiple of 256, so its low byte is zero and is not stored: 0x10000 becomes
    // 01 00.
    out[0x305 + 2 * t] = static_cast<std::uint8_t>(start >> 16);
    out[0x305 + 2 * t + 1] = static_cast<std::uint8_t>(start >> 8);
    WriteLe16(out, 0x505 + 2 * t, static_cast<std::uint16_t>(track.size()));
    out[0x705 + 2 * t] = 0;
    out[0x705 + 2 * t + 1] = diskType;
    out.insert(out.end(), track.begin(), track.end());
    // Padding to 256 bytes gives the next track a start that the table can express.
    out.resize((out.size() + 255) / 256 * 256, 0);
  }
  return out;
}

std::vector<std::uint8_t> MakeTransCopy(const std::vector<std::uint8_t>& raw, bool fm, int diskType) {
  const RawGeometry g = GeometryOfRaw(raw);
  const std::size_t cells = TrackCellsFor(g);
  // Two places per cylinder even for a one-sided disk, whose odd places stay empty and are
  // recorded as absent.
  std::vector<std::vector<std::uint8_t>> tracks(std::size_t{g.cylinders} * 2);
  for (unsigned c = 0; c < g.cylinders; ++c)
    for (unsigned h = 0; h < g.heads; ++h)
      tracks[2 * c + h] = PackMsbFirst(fm ? FmTrackCells(raw, g, c, h, cells) : MfmTrackCells(raw, g, c, h, cells));
  std::uint8_t type = fm ? 0x05 : g.sectors >= 15 ? 0x02 : 0x07;
  // A type of 0 or more replaces only the label; the cells still follow fm and the geometry, which
  // lets a test pair a label with other contents.
  if (diskType >= 0) type = static_cast<std::uint8_t>(diskType);
  return TransCopyImage(type, tracks);
}

std::vector<std::uint8_t> MakePri(const std::vector<std::uint8_t>& raw) {
  const RawGeometry g = GeometryOfRaw(raw);
  const std::size_t cells = TrackCellsFor(g);
  std::vector<std::uint8_t> out;
  PceChunk(out, "PRI ", {0, 0, 0, 0});
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      std::vector<std::uint8_t> header;
      PushBe32(header, c);
      PushBe32(header, h);
      PushBe32(header, static_cast<std::uint32_t>(cells));
      // Cells per second, which must agree with CellNanoseconds: 1000 ns gives 1000000 and 2000 ns
      // gives 500000.
      PushBe32(header, g.sectors >= 15 ? 1000000 : 500000);
      PceChunk(out, "TRAK", header);
      // The cells belong to the TRAK chunk just before them, so the two must stay in this order.
      PceChunk(out, "DATA", PackMsbFirst(MfmTrackCells(raw, g, c, h, cells)));
    }
  }
  PceChunk(out, "END ", {});
  return out;
}

// Writes one SECT chunk per sector, in cylinder, head and sector order, followed by its contents
// where they are needed.
std::vector<std::uint8_t> MakePsi(const std::vector<std::uint8_t>& raw) {
  const RawGeometry g = GeometryOfRaw(raw);
  std::vector<std::uint8_t> out;
  PceChunk(out, "PSI ", {0, 0, 2, 0});
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      for (unsigned r = 1; r <= g.sectors; ++r) {
        const std::size_t offset = ((std::size_t{c} * g.heads + h) * g.sectors + (r - 1)) * g.sectorBytes;
        const std::vector<std::uint8_t> data(raw.begin() + static_cast<std::ptrdiff_t>(offset),
                                             raw.begin() + static_cast<std::ptrdiff_t>(offset + g.sectorBytes));
        // A sector of one repeated byte is stored as a flag and that byte in the header, with no
        // DATA chunk, so an image with blank sectors covers both forms.
        const bool uniform = std::all_of(data.begin(), data.end(), [&](std::uint8_t b) { return b == data[0]; });
        std::vector<std::uint8_t> header;
        header.push_back(static_cast<std::uint8_t>(c >> 8));
        header.push_back(static_cast<std::uint8_t>(c));
        header.push_back(static_cast<std::uint8_t>(h));
        header.push_back(static_cast<std::uint8_t>(r));
        header.push_back(static_cast<std::uint8_t>(g.sectorBytes >> 8));
        header.push_back(static_cast<std::uint8_t>(g.sectorBytes));
        header.push_back(uniform ? 1 : 0);
        header.push_back(uniform ? data[0] : 0);
        PceChunk(out, "SECT", header);
        if (!uniform) PceChunk(out, "DATA", data);
      }
    }
  }
  PceChunk(out, "END ", {});
  return out;
}

// Writes the flux times of one track side as a byte stream, in which blocks that start with 0x0D
// stand between the flux codes. The same turn is written twice.
std::vector<std::uint8_t> MakeKryoFluxStream(const std::vector<std::uint8_t>& raw, const RawGeometry& g,
                                             unsigned cylinder, unsigned head) {
  // The sample clock of the board, about 24.03 MHz.
  const double ticksPerCell = CellNanoseconds(g) * 1e-9 * (18432000.0 * 73 / 14 / 2);
  std::vector<std::uint8_t> out;
  // A KFInfo block first, as the board writes one.
  const std::string info = "name=test, version=1";
  // The size is little-endian and counts the text and its closing zero: 20 + 1 = 21.
  out.insert(out.end(), {0x0D, 0x04, static_cast<std::uint8_t>(info.size() + 1), 0});
  out.insert(out.end(), info.begin(), info.end());
  out.push_back(0);
  const std::vector<std::uint32_t> intervals = CellIntervals(MfmTrackCells(raw, g, cylinder, head, TrackCellsFor(g)));
  for (int revolution = 0; revolution < 2; ++revolution) {
    // The index: stream position, sample counter, index counter.
    out.insert(out.end(), {0x0D, 0x02, 12, 0});
    // The three counters stay zero, so only the place of the block in the stream tells where a
    // turn starts.
    for (int k = 0; k < 12; ++k) out.push_back(0);
    for (std::uint32_t cellsApart : intervals) {
      const std::uint32_t ticks = static_cast<std::uint32_t>(cellsApart * ticksPerCell + 0.5);
      // One byte is enough from 0x0E on, because lower values are codes. Other times below 0x800
      // take two bytes, the first at most 7: 0x120 becomes 01 20, and 0x05 becomes 00 05. Longer
      // ones follow the code 0x0C as 16 bits.
      if (ticks >= 0x0E && ticks <= 0xFF) {
        out.push_back(static_cast<std::uint8_t>(ticks));
      } else if (ticks < 0x800) {
        out.push_back(static_cast<std::uint8_t>(ticks >> 8));
        out.push_back(static_cast<std::uint8_t>(ticks & 0xFF));
      } else {
        out.push_back(0x0C);
        PushBe16(out, ticks);
      }
    }
  }
  out.insert(out.end(), {0x0D, 0x03, 8, 0});
  for (int k = 0; k < 8; ++k) out.push_back(0);
  out.insert(out.end(), {0x0D, 0x0D, 0x0D, 0x0D});
  return out;
}

// Writes one file per cylinder and head. The folder must exist already, since opening a stream
// creates no directories.
void WriteKryoFluxSet(const std::vector<std::uint8_t>& raw, const std::string& folder) {
  const RawGeometry g = GeometryOfRaw(raw);
  for (unsigned c = 0; c < g.cylinders; ++c) {
    for (unsigned h = 0; h < g.heads; ++h) {
      char name[32];
      // The name brings its own slash, so folder comes without one; cylinder 3, head 1 gives
      // /track03.1.raw.
      std::snprintf(name, sizeof name, "/track%02u.%u.raw", c, h);
      const std::vector<std::uint8_t> stream = MakeKryoFluxStream(raw, g, c, h);
      // The temporary stream is closed at the end of the statement, so the file is complete before
      // the next begins. Binary mode keeps bytes of value 0x0A unchanged on Windows.
      std::ofstream(folder + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    }
  }
}

}  // namespace calvo
