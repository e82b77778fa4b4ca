#include "media/disk_image.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "sandbox/container_child.h"
#include "media/fat_layout.h"
#include "media/gzip_image.h"
#include "media/libdsk_decoder.h"

namespace calvo {

namespace {

// The first bytes of the containers that have a signature.
constexpr std::string_view Signatures[] = {
    "EXTENDED CPC DSK File",   // extended DSK
    "MV - CPC",                // CPCEMU DSK
    "IMD ",                    // ImageDisk
    std::string_view("TD\0", 3),  // TeleDisk
    std::string_view("td\0", 3),  // TeleDisk, advanced compression
    "CQ\x14",                  // CopyQM
    "LBS\x01",                 // LDBS
    "QRST",                    // QRST
    "ACT Apricot disk image",  // APRIDISK
};

bool HasContainerSignature(std::span<const std::uint8_t> bytes) {
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                              std::min<std::size_t>(bytes.size(), 32));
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

DecodedDisk Decode(std::span<const std::uint8_t> bytes) {
  const DecodeLimits limits{MaxDecodedDiskBytes, DecodeTimeLimitMs};
  std::optional<std::vector<std::uint8_t>> disk = DecodeContainerInChild(bytes, limits);
  if (!disk) return nullptr;
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(*disk));
}

// A source over a decoded disk that keeps the bytes alive.
class DecodedSource final : public ByteSource {
 public:
  explicit DecodedSource(DecodedDisk disk) : disk_(std::move(disk)), view_(*disk_) {}
  std::uint64_t Size() const override { return view_.Size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    return view_.ReadAt(offset, out);
  }

 private:
  DecodedDisk disk_;
  MemorySource view_;
};

// One version of one file: the same inode with the same size and times.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec &&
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
  DecodedDisk disk;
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

void Remember(const FileVersion& version, DecodedDisk disk) {
  CachedDecode* oldest = std::min_element(
      cache.begin(), cache.end(),
      [](const CachedDecode& a, const CachedDecode& b) { return a.lastUse < b.lastUse; });
  *oldest = CachedDecode{version, std::move(disk), ++useCounter};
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
DecodedDisk DecodeDisk(std::span<const std::uint8_t> bytes, bool unpackGzip) {
  if (unpackGzip && IsGzip(bytes)) {
    std::optional<std::vector<std::uint8_t>> unpacked = Gunzip(bytes, MaxDecodedDiskBytes);
    if (!unpacked) return nullptr;
    // What the gzip held is itself a raw image or a container.
    if (DecodedDisk inner = DecodeDisk(*unpacked, false); inner) return inner;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*unpacked));
  }
  if (IsGzip(bytes)) return nullptr;
  if (HasContainerSignature(bytes)) return Decode(bytes);
  if (LooksLikeRawFat(bytes, bytes.size())) return nullptr;
  return Decode(bytes);
}

}  // namespace

DecodedDisk DecodeDiskBytes(std::span<const std::uint8_t> bytes) {
  return DecodeDisk(bytes, true);
}

std::shared_ptr<const ByteSource> OpenDiskImage(const std::string& path, int& error) {
  std::unique_ptr<FileSource> file = FileSource::Open(path, error);
  if (!file) return nullptr;
  struct stat info {};
  // Devices are read raw, and so is a file too large to be a container.
  if (!file->Stat(info) || !S_ISREG(info.st_mode) || file->Size() > MaxContainerFileBytes) {
    return file;
  }
  // The common case, a raw FAT image, needs no more than its first sectors.
  HeadBuffer buffer{};
  const std::optional<std::span<const std::uint8_t>> head = ReadHead(*file, buffer);
  if (!head || IsPlainRawImage(*head, file->Size())) return file;
  const FileVersion version = VersionOf(info);
  DecodedDisk disk;
  if (const CachedDecode* cached = FindCached(version)) {
    disk = cached->disk;
  } else {
    const std::vector<std::uint8_t> bytes = ReadWhole(*file);
    disk = bytes.empty() ? nullptr : DecodeDiskBytes(bytes);
    Remember(version, disk);
  }
  if (!disk) return file;
  return std::make_shared<DecodedSource>(std::move(disk));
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

}  // namespace calvo
