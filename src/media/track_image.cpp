/*
 * Tells a track image's format from its bytes and decodes it to a raw disk, either in this process
 * or in a child. Both child entry points go through InChild, where the child sends its result as a
 * small header followed by the disk's bytes and the parent rebuilds the disk from them.
 * WriteAnswer and ReadAnswer must therefore agree on the layout. The parent checks the answer
 * before using it, and one that is absent, too short or has an unknown problem code becomes
 * Damaged.
 */
#include "media/track_image.h"

#include <functional>

#include "bytes/byte_order.h"
#include "media/gzip_image.h"
#include "text/fd_write.h"

namespace calvo {

namespace {

// The child's answer: the problem, the count of bad sectors, the disk.
namespace AnswerOffset {
constexpr std::size_t Problem = 0;
constexpr std::size_t BadSectors = 1;
}  // namespace AnswerOffset
// One byte of problem and four of count, so the disk's bytes begin at offset 5.
constexpr std::size_t AnswerHeaderBytes = 5;

bool WriteAnswer(int outFd, const TrackImageDisk& disk) {
  std::uint8_t header[AnswerHeaderBytes] = {};
  header[AnswerOffset::Problem] = static_cast<std::uint8_t>(disk.problem);
  WriteLe32(header, AnswerOffset::BadSectors, disk.badSectors);
  // The announced length covers header and disk together, and the first write that fails stops the
  // ones after it.
  return WriteAnswerLength(outFd, AnswerHeaderBytes + disk.bytes.size()) && WriteAllToFd(outFd, header) &&
         WriteAllToFd(outFd, disk.bytes);
}

TrackImageDisk ReadAnswer(std::optional<std::vector<std::uint8_t>> answer) {
  TrackImageDisk disk;
  // Stands until the header has passed its checks, so both early returns report it.
  disk.problem = TrackImageProblem::Damaged;
  if (!answer || answer->size() < AnswerHeaderBytes) return disk;
  const std::uint8_t problem = ReadLe8(*answer, AnswerOffset::Problem);
  // Checked before the cast to the enum. TooLarge is the upper bound: a problem numbered above it
  // would come back as Damaged.
  if (problem > static_cast<std::uint8_t>(TrackImageProblem::TooLarge)) return disk;
  disk.problem = static_cast<TrackImageProblem>(problem);
  disk.badSectors = ReadLe32(*answer, AnswerOffset::BadSectors);
  answer->erase(answer->begin(), answer->begin() + AnswerHeaderBytes);
  disk.bytes = std::move(*answer);
  // A disk with a problem never carries bytes, even if the child sent some; its count of bad
  // sectors is kept.
  if (disk.problem != TrackImageProblem::None) disk.bytes.clear();
  return disk;
}

TrackImageDisk InChild(const std::function<TrackImageDisk()>& decode, const DecodeLimits& limits) {
  // The child inflates ZIP members with zlib, which is opened here: the
  // child only calls it.
  ZlibLoaded();
  DecodeLimits answerLimits = limits;
  // The header counts towards the answer's size: a disk of exactly 1,474,560 bytes makes an answer
  // of 1,474,565, which the caller's own limit would refuse.
  answerLimits.maxDecodedBytes = limits.maxDecodedBytes + AnswerHeaderBytes;
  return ReadAnswer(RunInChild([&](int outFd) { return WriteAnswer(outFd, decode()); }, answerLimits));
}

}  // namespace

TrackImageFormat TrackImageFormatOf(std::span<const std::uint8_t> bytes) {
  if (IsHfe(bytes)) return TrackImageFormat::Hfe;
  if (IsScp(bytes)) return TrackImageFormat::Scp;
  if (IsZip(bytes)) return TrackImageFormat::Zip;
  if (IsHxcMfm(bytes)) return TrackImageFormat::HxcMfm;
  if (IsPri(bytes)) return TrackImageFormat::Pri;
  if (IsPsi(bytes)) return TrackImageFormat::Psi;
  if (IsMfi(bytes)) return TrackImageFormat::Mfi;
  if (Is86f(bytes)) return TrackImageFormat::F86;
  if (IsTransCopy(bytes)) return TrackImageFormat::TransCopy;
  // Asked last because DMK has no signature: a file that another format's check accepts is never
  // judged by its length.
  if (IsDmk(bytes)) return TrackImageFormat::Dmk;
  return TrackImageFormat::None;
}

std::string TrackImageFormatName(TrackImageFormat format) {
  switch (format) {
    case TrackImageFormat::Hfe:
      return "HFE";
    case TrackImageFormat::Scp:
      return "SCP";
    case TrackImageFormat::Dmk:
      return "DMK";
    case TrackImageFormat::Zip:
      return "ZIP";
    case TrackImageFormat::HxcMfm:
      return "HxC MFM";
    case TrackImageFormat::Pri:
      return "PRI";
    case TrackImageFormat::Psi:
      return "PSI";
    case TrackImageFormat::Mfi:
      return "MFI";
    case TrackImageFormat::F86:
      return "86F";
    case TrackImageFormat::TransCopy:
      return "TransCopy";
    case TrackImageFormat::None:
      break;
  }
  return {};
}

TrackImageDisk DecodeTrackImage(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  switch (TrackImageFormatOf(bytes)) {
    case TrackImageFormat::Hfe:
      return DecodeHfe(bytes, maxBytes);
    case TrackImageFormat::Scp:
      return DecodeScp(bytes, maxBytes);
    case TrackImageFormat::Dmk:
      return DecodeDmk(bytes, maxBytes);
    case TrackImageFormat::Zip:
      return DecodeZipImage(bytes, maxBytes);
    case TrackImageFormat::HxcMfm:
      return DecodeHxcMfm(bytes, maxBytes);
    case TrackImageFormat::Pri:
      return DecodePri(bytes, maxBytes);
    case TrackImageFormat::Psi:
      return DecodePsi(bytes, maxBytes);
    case TrackImageFormat::Mfi:
      return DecodeMfi(bytes, maxBytes);
    case TrackImageFormat::F86:
      return Decode86f(bytes, maxBytes);
    case TrackImageFormat::TransCopy:
      return DecodeTransCopy(bytes, maxBytes);
    case TrackImageFormat::None:
      break;
  }
  // Unrecognised bytes also give Damaged, so a caller that must tell the two apart has to ask
  // TrackImageFormatOf.
  TrackImageDisk none;
  none.problem = TrackImageProblem::Damaged;
  return none;
}

TrackImageDisk DecodeTrackImageInChild(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  // The decoder keeps the caller's limit; only the answer's limit is raised by the header.
  return InChild([&] { return DecodeTrackImage(bytes, limits.maxDecodedBytes); }, limits);
}

TrackImageDisk DecodeKryoFluxSetInChild(std::span<const KryoFluxTrack> tracks, const DecodeLimits& limits) {
  // Skips the format check, since the caller has already given each stream its cylinder and head.
  return InChild([&] { return DecodeKryoFluxSet(tracks, limits.maxDecodedBytes); }, limits);
}

}  // namespace calvo
