#include "media/disk_image.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sandbox/container_child.h"
#include "media/foreign_disks.h"
#include "media/track_image.h"
#include "media/fat_layout.h"
#include "media/gzip_image.h"
#include "media/libdsk_decoder.h"

namespace calvo {

namespace {

// The first bytes of the containers that have a signature.
constexpr std::string_view Signatures[] = {
    "EXTENDED CPC DSK File",      // extended DSK
    "MV - CPC",                   // CPCEMU DSK
    "IMD ",                       // ImageDisk
    std::string_view("TD\0", 3),  // TeleDisk
    std::string_view("td\0", 3),  // TeleDisk, advanced compression
    "CQ\x14",                     // CopyQM
    "LBS\x01",                    // LDBS
    "QRST",                       // QRST
    "ACT Apricot disk image",     // APRIDISK
};

bool HasContainerSignature(std::span<const std::uint8_t> bytes) {
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 32));
  return std::any_of(std::begin(Signatures), std::end(Signatures),
                     [&](std::string_view signature) { return head.starts_with(signature); });
}

// A raw image as the FAT reader would read it: 'head' holds the first
// bytes (at least the boot sector and the start of the first FAT) of an
// image of 'imageSize' bytes.
bool LooksLikeRawFat(std::span<const std::uint8_t> head, std::uint64_t imageSize) {
  if (head.size() < 512) return false;
  std::span<const std::uint8_t> fatStart;
  if (head.size() >= Dos1FatOffset + 3) fatStart = head.subspan(Dos1FatOffset, 3);
  return ParseDiskLayout(head.first(512), fatStart, imageSize).has_value();
}

// A raw FAT image read as it is: neither a gzip nor a container, so
// neither zlib nor the container library has a part in it.
bool IsPlainRawImage(std::span<const std::uint8_t> head, std::uint64_t imageSize) {
  return !IsGzip(head) && !HasContainerSignature(head) && LooksLikeRawFat(head, imageSize);
}

// The first bytes of the file, as many as telling a raw FAT image from the
// rest takes (its first sectors), read into 'buffer'; null when they
// cannot be read.
using HeadBuffer = std::array<std::uint8_t, 1024>;
std::optional<std::span<const std::uint8_t>> ReadHead(const FileSource& file, HeadBuffer& buffer) {
  const std::span<std::uint8_t> head =
      std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), buffer.size())));
  if (!file.ReadAt(0, head)) return std::nullopt;
  return head;
}

using DecodedDisk = std::shared_ptr<const std::vector<std::uint8_t>>;

// A container's disk, and the sectors the container library could not read.
DecodedDisk Decode(std::span<const std::uint8_t> bytes, std::uint32_t& unread) {
  const DecodeLimits limits{MaxDecodedDiskBytes, DecodeTimeLimitMs};
  unread = 0;
  std::optional<std::vector<std::uint8_t>> disk = DecodeContainerInChild(bytes, limits, &unread);
  if (!disk) return nullptr;
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(*disk));
}

// The same as a decode's result.
struct DecodeResult;
DecodeResult DecodedContainer(std::span<const std::uint8_t> bytes);

// A source over a decoded disk that keeps the bytes alive.
class DecodedSource final : public ByteSource {
 public:
  DecodedSource(DecodedDisk disk, std::uint32_t badSectors)
      : disk_(std::move(disk)), view_(*disk_), badSectors_(badSectors) {}
  std::uint64_t Size() const override { return view_.Size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override { return view_.ReadAt(offset, out); }
  std::uint32_t UnreadableSectors() const override { return badSectors_; }

 private:
  DecodedDisk disk_;
  MemorySource view_;
  std::uint32_t badSectors_;
};

// What decoding a file gave: the disk (null: read it raw, or there is
// none), the sectors of it that did not read, and why there is no disk
// when a bitstream or flux image held none.
struct DecodeResult {
  DecodedDisk disk;
  std::uint32_t badSectors = 0;
  std::string problem;
};

std::string ProblemText(TrackImageProblem problem, const std::string& format) {
  switch (problem) {
    case TrackImageProblem::Blank:
      return "blank or unformatted disk (" + format + " image)";
    case TrackImageProblem::ForeignDisk:
      return "no DOS disk (Amiga, by the syncs of its " + format + " image's tracks)";
    case TrackImageProblem::AppleGcr:
      return "no DOS disk (Apple II, by the disk type of its " + format + " image)";
    case TrackImageProblem::CommodoreGcr:
      return "no DOS disk (Commodore, by the disk type of its " + format + " image)";
    case TrackImageProblem::TooLarge:
      return "the " + format + " image's sectors make no floppy";
    case TrackImageProblem::Damaged:
      return "damaged " + format + " image or decoder failure";
    case TrackImageProblem::None:
      break;
  }
  return {};
}

DecodeResult DecodedContainer(std::span<const std::uint8_t> bytes) {
  DecodeResult result;
  result.disk = Decode(bytes, result.badSectors);
  return result;
}

DecodeResult FromTrackImage(TrackImageDisk disk, const std::string& format) {
  DecodeResult result;
  if (disk.problem != TrackImageProblem::None) {
    result.problem = ProblemText(disk.problem, format);
    return result;
  }
  result.badSectors = disk.badSectors;
  result.disk = std::make_shared<const std::vector<std::uint8_t>>(std::move(disk.bytes));
  return result;
}

// One version of one file: the same inode with the same size and times.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

FileVersion VersionOf(const struct stat& info) {
  return FileVersion{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The last few files decoded (two drives and a little more); a null disk
// remembers that the file is to be read raw, so a damaged container is not
// given to a decoder again at every call.
struct CachedDecode {
  FileVersion version;
  DecodeResult decoded;
  std::uint64_t lastUse = 0;
};
constexpr std::size_t CachedFiles = 4;
std::array<CachedDecode, CachedFiles> cache;
std::uint64_t useCounter = 0;

const CachedDecode* FindCached(const FileVersion& version) {
  for (CachedDecode& entry : cache) {
    if (entry.lastUse != 0 && entry.version == version) {
      entry.lastUse = ++useCounter;
      return &entry;
    }
  }
  return nullptr;
}

void Remember(const FileVersion& version, DecodeResult decoded) {
  CachedDecode* oldest = std::min_element(
      cache.begin(), cache.end(), [](const CachedDecode& a, const CachedDecode& b) { return a.lastUse < b.lastUse; });
  *oldest = CachedDecode{version, std::move(decoded), ++useCounter};
}

std::vector<std::uint8_t> ReadWhole(const ByteSource& file) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  if (!file.ReadAt(0, bytes)) bytes.clear();
  return bytes;
}

}  // namespace

namespace {

// 'unpackGzip' is false inside a gzip: a gzip in a gzip is not unpacked
// again, so a stream that unpacks to itself cannot recurse for ever.
DecodeResult DecodeDisk(std::span<const std::uint8_t> bytes, bool unpackGzip) {
  if (unpackGzip && IsGzip(bytes)) {
    std::optional<std::vector<std::uint8_t>> unpacked = Gunzip(bytes, MaxDecodedDiskBytes);
    if (!unpacked) return DecodeResult{nullptr, 0, "damaged gzip"};
    // What the gzip held is itself a raw image or a container.
    if (DecodeResult inner = DecodeDisk(*unpacked, false); inner.disk || !inner.problem.empty()) return inner;
    return DecodeResult{std::make_shared<const std::vector<std::uint8_t>>(std::move(*unpacked)), 0, {}};
  }
  if (IsGzip(bytes)) return {};
  if (HasContainerSignature(bytes)) return DecodedContainer(bytes);
  if (LooksLikeRawFat(bytes, bytes.size())) return {};
  if (const TrackImageFormat format = TrackImageFormatOf(bytes); format != TrackImageFormat::None) {
    const DecodeLimits limits{MaxDecodedDiskBytes, DecodeTimeLimitMs};
    return FromTrackImage(DecodeTrackImageInChild(bytes, limits), TrackImageFormatName(format));
  }
  return DecodedContainer(bytes);
}

// A KryoFlux stream set: the stream files beside 'path' (itself one),
// read in the parent and decoded as one disk in the child. Null when
// 'path' is not named as a stream file.
std::optional<DecodeResult> DecodeStreamSet(const std::string& path) {
  namespace fs = std::filesystem;
  unsigned cylinder = 0;
  unsigned head = 0;
  if (!KryoFluxTrackName(fs::path(path).filename().string(), cylinder, head)) return std::nullopt;
  std::vector<std::vector<std::uint8_t>> files;
  std::vector<KryoFluxTrack> tracks;
  std::vector<std::pair<fs::path, KryoFluxTrack>> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(
           fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path(), error)) {
    std::error_code statError;
    if (!entry.is_regular_file(statError)) continue;
    if (!KryoFluxTrackName(entry.path().filename().string(), cylinder, head)) continue;
    found.emplace_back(entry.path(), KryoFluxTrack{cylinder, head, {}});
    if (found.size() > 400) return DecodeResult{nullptr, 0, "too many KryoFlux stream files"};
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  files.reserve(found.size());
  std::uint64_t total = 0;
  for (auto& [file, track] : found) {
    int openError = 0;
    std::unique_ptr<FileSource> source = FileSource::Open(file.string(), openError);
    if (!source) continue;
    total += source->Size();
    if (total > MaxFluxFileBytes) return DecodeResult{nullptr, 0, "KryoFlux stream set too large"};
    files.push_back(ReadWhole(*source));
    track.bytes = files.back();
    tracks.push_back(track);
  }
  const DecodeLimits limits{MaxDecodedDiskBytes, DecodeTimeLimitMs * 4};
  return FromTrackImage(DecodeKryoFluxSetInChild(tracks, limits), "KryoFlux stream set");
}

}  // namespace

DecodedDisk DecodeDiskBytes(std::span<const std::uint8_t> bytes) { return DecodeDisk(bytes, true).disk; }

namespace {

// A file small enough to be read whole for decoding: a flux image may be
// larger than the other containers.
bool WithinDecodeBound(std::span<const std::uint8_t> head, std::uint64_t size) {
  return size <= MaxContainerFileBytes || (size <= MaxFluxFileBytes && IsScp(head));
}

// The decoding of this version of the file, from the cache or done now.
DecodeResult DecodedVersion(const std::string& path, const FileSource& file, const struct stat& info) {
  const FileVersion version = VersionOf(info);
  if (const CachedDecode* cached = FindCached(version)) return cached->decoded;
  DecodeResult decoded;
  if (std::optional<DecodeResult> set = DecodeStreamSet(path)) {
    decoded = std::move(*set);
  } else {
    const std::vector<std::uint8_t> bytes = ReadWhole(file);
    if (!bytes.empty()) decoded = DecodeDisk(bytes, true);
  }
  Remember(version, decoded);
  return decoded;
}

}  // namespace

std::shared_ptr<const ByteSource> OpenDiskImage(const std::string& path, int& error) {
  std::unique_ptr<FileSource> file = FileSource::Open(path, error);
  if (!file) return nullptr;
  struct stat info {};
  // Devices are read raw, and so is a file too large to be a container.
  if (!file->Stat(info) || !S_ISREG(info.st_mode) || file->Size() > MaxFluxFileBytes) {
    return file;
  }
  // The common case, a raw FAT image, needs no more than its first sectors.
  HeadBuffer buffer{};
  const std::optional<std::span<const std::uint8_t>> head = ReadHead(*file, buffer);
  if (!head || IsPlainRawImage(*head, file->Size()) || !WithinDecodeBound(*head, file->Size())) return file;
  const DecodeResult decoded = DecodedVersion(path, *file, info);
  if (!decoded.disk) return file;
  return std::make_shared<DecodedSource>(decoded.disk, decoded.badSectors);
}

std::string MissingDecoderLibrary(const std::string& path) {
  int error = 0;
  std::unique_ptr<FileSource> file = FileSource::Open(path, error);
  if (!file) return {};
  HeadBuffer buffer{};
  const std::optional<std::span<const std::uint8_t>> head = ReadHead(*file, buffer);
  if (!head) return {};
  // What a gzip holds may be a container.
  if (IsGzip(*head) && !GzipProblem().empty()) return GzipProblem();
  if (!IsPlainRawImage(*head, file->Size())) return ContainerLibraryProblem();
  return {};
}

std::string NoDiskReason(const std::string& path) {
  int error = 0;
  std::unique_ptr<FileSource> file = FileSource::Open(path, error);
  if (!file) return error == EACCES ? "permission denied" : std::strerror(error);
  struct stat info {};
  if (!file->Stat(info)) return {};
  if (file->Size() == 0) return "empty file";
  HeadBuffer buffer{};
  const std::optional<std::span<const std::uint8_t>> head = ReadHead(*file, buffer);
  if (!head) return std::string("cannot be read: ") + std::strerror(EIO);
  std::vector<std::uint8_t> disk;
  if (S_ISREG(info.st_mode) && WithinDecodeBound(*head, file->Size()) && !IsPlainRawImage(*head, file->Size())) {
    const DecodeResult decoded = DecodedVersion(path, *file, info);
    if (!decoded.problem.empty()) return decoded.problem;
    if (decoded.disk) disk.assign(decoded.disk->begin(), decoded.disk->end());
  }
  if (disk.empty() && HasContainerSignature(*head)) return "damaged container or decoder failure";
  if (disk.empty()) {
    // The raw file itself: its first sectors, and those where other
    // systems keep their directory.
    disk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), ForeignProbeBytes)));
    if (!file->ReadAt(0, disk)) return std::string("cannot be read: ") + std::strerror(EIO);
    if (const std::string system = ForeignFileSystem(disk, file->Size()); !system.empty()) {
      return "no DOS disk (" + system + ")";
    }
    return IsPlainRawImage(*head, file->Size()) ? "damaged file system" : "unknown format";
  }
  if (const std::string system = ForeignFileSystem(disk, disk.size()); !system.empty()) {
    return "no DOS disk (" + system + ")";
  }
  return LooksLikeRawFat(disk, disk.size()) ? "damaged file system" : "no DOS file system on the decoded disk";
}

std::uint32_t UnreadableSectors(const std::string& path) {
  int error = 0;
  const std::shared_ptr<const ByteSource> source = OpenDiskImage(path, error);
  return source ? source->UnreadableSectors() : 0;
}

}  // namespace calvo
