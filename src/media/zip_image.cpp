// ZIP files as disks: IMZ (a ZIP holding one raw image) and a KryoFlux
// stream set zipped. The members are found through the central directory;
// stored and deflated members are read, each bounded.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_order.h"
#include "media/fat_layout.h"
#include "media/gzip_image.h"
#include "media/track_image_formats.h"

namespace calvo {

namespace {

namespace ZipEndOffset {
constexpr std::size_t Entries = 10;
constexpr std::size_t DirectoryOffset = 16;
}  // namespace ZipEndOffset
constexpr std::size_t ZipEndBytes = 22;
constexpr std::uint32_t ZipEndSignature = 0x06054B50;

namespace ZipCentralOffset {
constexpr std::size_t Method = 10;
constexpr std::size_t PackedSize = 20;
constexpr std::size_t Size = 24;
constexpr std::size_t NameLength = 28;
constexpr std::size_t ExtraLength = 30;
constexpr std::size_t CommentLength = 32;
constexpr std::size_t LocalOffset = 42;
}  // namespace ZipCentralOffset
constexpr std::size_t ZipCentralBytes = 46;
constexpr std::uint32_t ZipCentralSignature = 0x02014B50;

namespace ZipLocalOffset {
constexpr std::size_t NameLength = 26;
constexpr std::size_t ExtraLength = 28;
}  // namespace ZipLocalOffset
constexpr std::size_t ZipLocalBytes = 30;
constexpr std::uint32_t ZipLocalSignature = 0x04034B50;

constexpr std::uint16_t Stored = 0;
constexpr std::uint16_t Deflated = 8;
// A stream set has 80 to 168 files; a few more for the odd extra.
constexpr std::size_t MaxMembers = 400;
// A stream file holds a few revolutions of flux: well under this.
constexpr std::uint64_t MaxStreamBytes = 4u << 20;

struct Member {
  std::string name;
  std::uint16_t method = 0;
  std::size_t packed = 0;
  std::size_t size = 0;
  std::size_t data = 0;  // where its packed bytes start
};

// The members of the central directory; null when it does not hold
// together.
std::optional<std::vector<Member>> Members(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < ZipEndBytes) return std::nullopt;
  // The end record, searched back over a comment of at most 64 KiB.
  std::size_t end = bytes.size() - ZipEndBytes;
  const std::size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
  while (ReadLe32(bytes, end) != ZipEndSignature) {
    if (end == lowest) return std::nullopt;
    --end;
  }
  const std::size_t entries = ReadLe16(bytes, end + ZipEndOffset::Entries);
  if (entries > MaxMembers) return std::nullopt;
  std::size_t at = ReadLe32(bytes, end + ZipEndOffset::DirectoryOffset);
  std::vector<Member> members;
  for (std::size_t k = 0; k < entries; ++k) {
    if (!FieldFits(bytes.size(), at, ZipCentralBytes) || ReadLe32(bytes, at) != ZipCentralSignature) {
      return std::nullopt;
    }
    Member member;
    member.method = ReadLe16(bytes, at + ZipCentralOffset::Method);
    member.packed = ReadLe32(bytes, at + ZipCentralOffset::PackedSize);
    member.size = ReadLe32(bytes, at + ZipCentralOffset::Size);
    const std::size_t nameLength = ReadLe16(bytes, at + ZipCentralOffset::NameLength);
    const std::size_t rest = nameLength + ReadLe16(bytes, at + ZipCentralOffset::ExtraLength) +
                             ReadLe16(bytes, at + ZipCentralOffset::CommentLength);
    if (!FieldFits(bytes.size(), at + ZipCentralBytes, rest)) return std::nullopt;
    member.name.assign(reinterpret_cast<const char*>(bytes.data() + at + ZipCentralBytes), nameLength);
    const std::size_t local = ReadLe32(bytes, at + ZipCentralOffset::LocalOffset);
    if (!FieldFits(bytes.size(), local, ZipLocalBytes) || ReadLe32(bytes, local) != ZipLocalSignature) {
      return std::nullopt;
    }
    member.data = local + ZipLocalBytes + ReadLe16(bytes, local + ZipLocalOffset::NameLength) +
                  ReadLe16(bytes, local + ZipLocalOffset::ExtraLength);
    if (!FieldFits(bytes.size(), member.data, member.packed)) return std::nullopt;
    members.push_back(std::move(member));
    at += ZipCentralBytes + rest;
  }
  return members;
}

std::optional<std::vector<std::uint8_t>> Unpack(std::span<const std::uint8_t> bytes, const Member& member,
                                                std::uint64_t maxBytes) {
  if (member.size > maxBytes) return std::nullopt;
  const std::span<const std::uint8_t> packed = bytes.subspan(member.data, member.packed);
  if (member.method == Stored) {
    if (member.packed != member.size) return std::nullopt;
    return std::vector<std::uint8_t>(packed.begin(), packed.end());
  }
  if (member.method != Deflated) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> out = InflateRaw(packed, maxBytes);
  if (!out || out->size() != member.size) return std::nullopt;
  return out;
}

std::string_view BaseName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool IsZip(std::span<const std::uint8_t> bytes) { return ReadLe32(bytes, 0) == ZipLocalSignature; }

TrackImageDisk DecodeZipImage(std::span<const std::uint8_t> bytes, std::uint64_t maxBytes) {
  TrackImageDisk damaged;
  damaged.problem = TrackImageProblem::Damaged;
  std::optional<std::vector<Member>> members = Members(bytes);
  if (!members) return damaged;
  // Directories and empty members are not disks.
  std::erase_if(*members, [](const Member& member) { return member.size == 0 || member.name.ends_with('/'); });
  // A KryoFlux stream set: every member a stream file.
  unsigned cylinder = 0;
  unsigned head = 0;
  const bool streamSet = !members->empty() && std::all_of(members->begin(), members->end(), [&](const Member& member) {
    return KryoFluxTrackName(BaseName(member.name), cylinder, head);
  });
  if (streamSet) {
    std::vector<std::vector<std::uint8_t>> files;
    std::vector<KryoFluxTrack> tracks;
    files.reserve(members->size());
    for (const Member& member : *members) {
      std::optional<std::vector<std::uint8_t>> file = Unpack(bytes, member, MaxStreamBytes);
      if (!file) return damaged;
      KryoFluxTrackName(BaseName(member.name), cylinder, head);
      files.push_back(std::move(*file));
      tracks.push_back(KryoFluxTrack{cylinder, head, files.back()});
    }
    return DecodeKryoFluxSet(tracks, maxBytes);
  }
  // IMZ: one member, a raw image with a FAT boot sector.
  if (members->size() != 1) return damaged;
  std::optional<std::vector<std::uint8_t>> image = Unpack(bytes, members->front(), maxBytes);
  if (!image) return damaged;
  const std::span<const std::uint8_t> view(*image);
  const std::span<const std::uint8_t> fatStart =
      view.size() >= Dos1FatOffset + 3 ? view.subspan(Dos1FatOffset, 3) : std::span<const std::uint8_t>();
  if (view.size() < 512 || !ParseDiskLayout(view.first(512), fatStart, view.size())) return damaged;
  TrackImageDisk disk;
  disk.bytes = std::move(*image);
  return disk;
}

}  // namespace calvo
