#include "fuzz_one_track_image.h"

#include <span>

#include "fuzz_one_image.h"
#include "platform/drives/track_image_formats.h"

namespace calvo {

namespace {

// The fuzzer's own bound on a decoded disk: that of the program.
constexpr std::uint64_t MaxDisk = 16u << 20;

TrackImageDisk Decode(FuzzedTrackFormat format, std::span<const std::uint8_t> bytes) {
  switch (format) {
    case FuzzedTrackFormat::Hfe: return DecodeHfe(bytes, MaxDisk);
    case FuzzedTrackFormat::Scp: return DecodeScp(bytes, MaxDisk);
    case FuzzedTrackFormat::Dmk: return DecodeDmk(bytes, MaxDisk);
    case FuzzedTrackFormat::Zip: return DecodeZipImage(bytes, MaxDisk);
    case FuzzedTrackFormat::HxcMfm: return DecodeHxcMfm(bytes, MaxDisk);
    case FuzzedTrackFormat::Pri: return DecodePri(bytes, MaxDisk);
    case FuzzedTrackFormat::Psi: return DecodePsi(bytes, MaxDisk);
    case FuzzedTrackFormat::Mfi: return DecodeMfi(bytes, MaxDisk);
    case FuzzedTrackFormat::KryoFlux: {
      // A set of two streams: the input as the track of each side.
      const KryoFluxTrack tracks[] = {KryoFluxTrack{0, 0, bytes}, KryoFluxTrack{0, 1, bytes}};
      return DecodeKryoFluxSet(tracks, MaxDisk);
    }
  }
  return {};
}

}  // namespace

bool FuzzedTrackFormatOf(std::string_view name, FuzzedTrackFormat& format) {
  struct Named {
    std::string_view name;
    FuzzedTrackFormat format;
  };
  for (const Named& n : {Named{"hfe", FuzzedTrackFormat::Hfe}, Named{"scp", FuzzedTrackFormat::Scp},
                         Named{"dmk", FuzzedTrackFormat::Dmk}, Named{"zip", FuzzedTrackFormat::Zip},
                         Named{"kryoflux", FuzzedTrackFormat::KryoFlux}, Named{"hxcmfm", FuzzedTrackFormat::HxcMfm},
                         Named{"pri", FuzzedTrackFormat::Pri}, Named{"psi", FuzzedTrackFormat::Psi},
                         Named{"mfi", FuzzedTrackFormat::Mfi}}) {
    if (n.name == name) {
      format = n.format;
      return true;
    }
  }
  return false;
}

void DecodeTrackImageToFileLines(FuzzedTrackFormat format, const std::uint8_t* data, std::size_t size) {
  const TrackImageDisk disk = Decode(format, std::span<const std::uint8_t>(data, size));
  if (disk.problem != TrackImageProblem::None) {
    if (!disk.bytes.empty()) __builtin_trap();  // a problem gives no disk
    return;
  }
  if (disk.bytes.empty() || disk.bytes.size() > MaxDisk || disk.bytes.size() % 128 != 0) __builtin_trap();
  if (std::uint64_t{disk.badSectors} * 128 > disk.bytes.size()) __builtin_trap();
  WalkImageToFileLines(disk.bytes.data(), disk.bytes.size());
}

}  // namespace calvo
