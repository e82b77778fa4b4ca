// The bitstream and flux image formats read as the raw disk they hold, one
// decoder each: HFE (v1 and v3), SCP, DMK, HxC MFM, PCE's PRI (bitstream)
// and PSI (sectors), MAME's MFI (flux), 86Box's 86F (bitstream), TransCopy
// (bitstream), KryoFlux streams and ZIP files (a raw image, IMZ, or
// a KryoFlux stream set). Each is written from the
// format's published description and trusts no field: every offset and
// count is checked against the file before it is used. They run in the
// child of container_child.h; the fuzz targets call them directly.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "media/track_sectors.h"

namespace calvo {

TrackImageDisk DecodeHfe(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodeScp(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodeDmk(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodeZipImage(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodeHxcMfm(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodePri(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodePsi(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodeMfi(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk Decode86f(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);
TrackImageDisk DecodeTransCopy(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);

// The header checks that tell each format, on the first bytes (DMK has no
// signature: its header must agree with the file's length).
bool IsHfe(std::span<const std::uint8_t> bytes);
bool IsScp(std::span<const std::uint8_t> bytes);
bool IsDmk(std::span<const std::uint8_t> bytes);
bool IsZip(std::span<const std::uint8_t> bytes);
bool IsHxcMfm(std::span<const std::uint8_t> bytes);
bool IsPri(std::span<const std::uint8_t> bytes);
bool IsPsi(std::span<const std::uint8_t> bytes);
bool IsMfi(std::span<const std::uint8_t> bytes);
bool Is86f(std::span<const std::uint8_t> bytes);
bool IsTransCopy(std::span<const std::uint8_t> bytes);

// One KryoFlux stream file: a track of one side, its cylinder and head
// from its name (trackCC.S.raw).
struct KryoFluxTrack {
  unsigned cylinder = 0;
  unsigned head = 0;
  std::span<const std::uint8_t> bytes;
};

// The cylinder and head a KryoFlux stream file's name gives; false when
// the name is not of the form trackCC.S.raw (any case, S 0 or 1).
bool KryoFluxTrackName(std::string_view name, unsigned& cylinder, unsigned& head);

// A set of stream files, one disk.
TrackImageDisk DecodeKryoFluxSet(std::span<const KryoFluxTrack> tracks, std::uint64_t maxBytes);

// The intervals between the flux changes of one stream file, in sample
// clock counts; false when its blocks do not hold together.
bool KryoFluxIntervals(std::span<const std::uint8_t> stream, std::vector<std::uint32_t>& intervals);

}  // namespace calvo
