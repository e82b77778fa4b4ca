// Bitstream and flux images made in the tests from a raw image: its
// sectors written as a controller formats a track (gaps, syncs, address
// marks, CRCs, MFM cells), then laid out as each format's published
// description gives it. Faults can be written into chosen revolutions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calvo {

struct RawGeometry {
  unsigned cylinders = 0;
  unsigned heads = 0;
  unsigned sectors = 0;
  unsigned sectorBytes = 512;
};

// The geometry the raw image's boot sector gives.
RawGeometry GeometryOfRaw(const std::vector<std::uint8_t>& raw);

// A sector spoilt in some revolutions: its data reads with a bad CRC.
struct SpoiltSector {
  unsigned cylinder = 0;
  unsigned head = 0;
  unsigned record = 0;
  std::vector<unsigned> revolutions;  // those in which it is spoilt
};

// The MFM cells of one track (one revolution), 0 or 1 a byte; 'cells' long.
std::vector<std::uint8_t> MfmTrackCells(const std::vector<std::uint8_t>& raw, const RawGeometry& geometry,
                                        unsigned cylinder, unsigned head, std::size_t cells, bool spoil = false,
                                        unsigned spoiltRecord = 0);
// The same in FM (single density).
std::vector<std::uint8_t> FmTrackCells(const std::vector<std::uint8_t>& raw, const RawGeometry& geometry,
                                       unsigned cylinder, unsigned head, std::size_t cells);

// Cells, one a byte, packed eight to a byte, the first in the top bit.
std::vector<std::uint8_t> PackMsbFirst(const std::vector<std::uint8_t>& cells);

// Cells of a track for a 2 us cell (DD) or 1 us (HD, when the sectors a
// track are 15 or more).
std::size_t TrackCellsFor(const RawGeometry& geometry);
unsigned CellNanoseconds(const RawGeometry& geometry);

std::vector<std::uint8_t> MakeHfe(const std::vector<std::uint8_t>& raw, bool v3);
std::vector<std::uint8_t> MakeScp(const std::vector<std::uint8_t>& raw, unsigned revolutions,
                                  const std::vector<SpoiltSector>& spoilt = {});
std::vector<std::uint8_t> MakeDmk(const std::vector<std::uint8_t>& raw);
// MFI in the newer form (flux changes, delta-packed) or the older one
// (zones of the two orientations).
std::vector<std::uint8_t> MakeMfi(const std::vector<std::uint8_t>& raw, bool old);
std::vector<std::uint8_t> MakeHxcMfm(const std::vector<std::uint8_t>& raw);
// 86F with each track's whole bit-cell count given, its cells most
// significant bit first (or least, as a reader must also take them).
std::vector<std::uint8_t> Make86f(const std::vector<std::uint8_t>& raw, bool lsbFirst = false);
// TransCopy: each track's packed cells (most significant bit first) at the
// entry of cylinder * 2 + head, an empty one for no track, under a header of
// the given disk type; the tracks from 'firstTrack' (TransCopy's 0x4000, or
// nearer the header, as a reader must also take it).
std::vector<std::uint8_t> TransCopyImage(std::uint8_t diskType, const std::vector<std::vector<std::uint8_t>>& tracks,
                                         std::size_t firstTrack = 0x4000);
// A raw image's disk as TransCopy, in MFM or FM; its disk type that of the
// density and encoding (0x07 MFM double density, 0x02 high, 0x05 FM) unless
// one is given.
std::vector<std::uint8_t> MakeTransCopy(const std::vector<std::uint8_t>& raw, bool fm = false, int diskType = -1);
std::vector<std::uint8_t> MakePri(const std::vector<std::uint8_t>& raw);
// PSI: every sector as a SECT and a DATA chunk; a sector all of one byte
// compressed to its fill byte.
std::vector<std::uint8_t> MakePsi(const std::vector<std::uint8_t>& raw);
// One stream file of a KryoFlux set: the track's flux for two revolutions.
std::vector<std::uint8_t> MakeKryoFluxStream(const std::vector<std::uint8_t>& raw, const RawGeometry& geometry,
                                             unsigned cylinder, unsigned head);
// All of a set into 'folder' as trackCC.S.raw.
void WriteKryoFluxSet(const std::vector<std::uint8_t>& raw, const std::string& folder);

}  // namespace calvo
