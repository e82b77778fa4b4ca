// The one entry point of the bitstream and flux image decoders: which
// format a file's bytes are, and the raw disk they hold, decoded in the
// sandboxed child (container_child.h) so that a decoder's fault costs the
// child only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/container_child.h"
#include "media/track_image_formats.h"
#include "media/track_sectors.h"

namespace calvo {

enum class TrackImageFormat { None, Hfe, Scp, Dmk, Zip, HxcMfm, Pri, Psi, Mfi, F86, TransCopy };

// The format the first bytes name (DMK by its header agreeing with the
// length of 'bytes', which must then be the whole file); None for all else.
TrackImageFormat TrackImageFormatOf(std::span<const std::uint8_t> bytes);

// Its name, for the report of a file that gives no disk.
std::string TrackImageFormatName(TrackImageFormat format);

// The disk the bytes hold, in this process (the fuzz targets and the child
// call it).
TrackImageDisk DecodeTrackImage(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes);

// The same in the child; a child that fails, crashes or overruns its
// limits gives a disk with the problem Damaged.
TrackImageDisk DecodeTrackImageInChild(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);
TrackImageDisk DecodeKryoFluxSetInChild(std::span<const KryoFluxTrack> tracks, const DecodeLimits& limits);

}  // namespace calvo
