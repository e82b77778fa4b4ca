#include "fuzz_one_track_image.h"

#include <span>
#include <vector>

#include "fuzz_one_image.h"
#include "bytes/byte_order.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

// The fuzzer's own bound on a decoded disk: that of the program.
constexpr std::uint64_t MaxDisk = 16u << 20;

// PCE files check a CRC-32 over every chunk, which a mutation seldom keeps:
// the chunks' CRCs are written afresh, so that the fuzzer gets past them
// to the chunks' contents (the input as it came is decoded too).
std::vector<std::uint8_t> WithPceCrcs(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  std::size_t at = 0;
  while (at + 12 <= out.size()) {
    const std::size_t size = ReadBe32(out, at + 4);
    if (size > out.size() - at - 12) break;
    std::uint32_t crc = 0;
    for (std::size_t i = at; i < at + 8 + size; ++i) {
      crc ^= std::uint32_t{out[i]} << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x1EDC6F41u : crc << 1;
    }
    for (int k = 0; k < 4; ++k)
      out[at + 8 + size + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    at += 12 + size;
  }
  return out;
}

TrackImageDisk Decode(FuzzedTrackFormat format, std::span<const std::uint8_t> bytes) {
  switch (format) {
    case FuzzedTrackFormat::Hfe:
      return DecodeHfe(bytes, MaxDisk);
    case FuzzedTrackFormat::Scp:
      return DecodeScp(bytes, MaxDisk);
    case FuzzedTrackFormat::Dmk:
      return DecodeDmk(bytes, MaxDisk);
    case FuzzedTrackFormat::Zip:
      return DecodeZipImage(bytes, MaxDisk);
    case FuzzedTrackFormat::HxcMfm:
      return DecodeHxcMfm(bytes, MaxDisk);
    case FuzzedTrackFormat::Pri:
      return DecodePri(bytes, MaxDisk);
    case FuzzedTrackFormat::Psi:
      return DecodePsi(bytes, MaxDisk);
    case FuzzedTrackFormat::Mfi:
      return DecodeMfi(bytes, MaxDisk);
    case FuzzedTrackFormat::F86:
      return Decode86f(bytes, MaxDisk);
    case FuzzedTrackFormat::Tc:
      return DecodeTransCopy(bytes, MaxDisk);
    case FuzzedTrackFormat::KryoFlux: {
      // A set of two streams: the input as the track of each side.
      const KryoFluxTrack tracks[] = {KryoFluxTrack{0, 0, bytes}, KryoFluxTrack{0, 1, bytes}};
      return DecodeKryoFluxSet(tracks, MaxDisk);
    }
  }
  return {};
}

// The invariants of a decoded disk, and the walk of it.
void CheckDisk(const TrackImageDisk& disk) {
  if (disk.problem != TrackImageProblem::None) {
    if (!disk.bytes.empty()) __builtin_trap();  // a problem gives no disk
    return;
  }
  if (disk.bytes.empty() || disk.bytes.size() > MaxDisk || disk.bytes.size() % 128 != 0) __builtin_trap();
  if (std::uint64_t{disk.badSectors} * 128 > disk.bytes.size()) __builtin_trap();
  WalkImageToFileLines(disk.bytes.data(), disk.bytes.size());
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
                         Named{"mfi", FuzzedTrackFormat::Mfi}, Named{"86f", FuzzedTrackFormat::F86},
                         Named{"tc", FuzzedTrackFormat::Tc}}) {
    if (n.name == name) {
      format = n.format;
      return true;
    }
  }
  return false;
}

void DecodeTrackImageToFileLines(FuzzedTrackFormat format, const std::uint8_t* data, std::size_t size) {
  if (format == FuzzedTrackFormat::Pri || format == FuzzedTrackFormat::Psi) {
    const std::vector<std::uint8_t> fixed = WithPceCrcs(std::span<const std::uint8_t>(data, size));
    CheckDisk(Decode(format, fixed));
  }
  CheckDisk(Decode(format, std::span<const std::uint8_t>(data, size)));
}

}  // namespace calvo
