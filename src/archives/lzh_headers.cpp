/*
 * Walks the chain of headers in an LZH archive in memory and makes one entry of each.
 * ReadLzhEntries calls ReadHeader at offset 0 and then at each offset the previous header gave as
 * next, until a zero byte. ReadHeader handles the basic header by level and leaves the chain of
 * extended headers to ReadExtended, whose name, directory, attributes and sizes take the place of
 * the basic values. LzhHeaderAt runs the same parser at one offset and keeps only whether it
 * succeeded.
 */
#include "archives/lzh_headers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

// A method is "-" two letters, a letter or digit, "-".
bool IsMethod(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The fourth byte may be anything: "-lh5-", "-lz4-" and the directory method "-lhd-" all pass.
  if (!FieldFits(bytes.size(), at + LzhHeaderOffset::Method, 5)) return false;
  const auto method = bytes.subspan(at + LzhHeaderOffset::Method, 5);
  return method[0] == '-' && method[1] == 'l' && (method[2] == 'h' || method[2] == 'z') && method[4] == '-';
}

bool IsDirectoryMethod(std::span<const std::uint8_t> header) {
  return ReadLe8(header, LzhHeaderOffset::Method + 3) == 'd';
}

// The sum of the header's bytes after the first two, as levels 0 and 1 keep it.
bool ChecksumHolds(std::span<const std::uint8_t> header) {
  std::uint8_t sum = 0;
  // The sum keeps only its low 8 bits, so 0xF0 + 0x20 counts as 0x10. The span must be cut to the
  // header's exact length, or bytes of the next part would be added.
  for (std::size_t i = 2; i < header.size(); ++i) sum = static_cast<std::uint8_t>(sum + header[i]);
  return sum == ReadLe8(header, LzhHeaderOffset::Checksum);
}

// One header and what follows it: the entry, and where the next header is.
struct LzhHeader {
  ArchiveEntry entry;
  std::size_t next = 0;
};

std::string PathPart(std::span<const std::uint8_t> bytes) {
  std::string part(bytes.begin(), bytes.end());
  // 0xFF separates directories in the stored bytes, so "DOS", 0xFF, "GAMES", 0xFF becomes
  // "DOS/GAMES/".
  std::replace(part.begin(), part.end(), '\xFF', '/');
  return part;
}

// The extended headers from 'at' on, the first of size 'size': the name
// and the directory, the attributes and the 64-bit sizes they hold. Null
// when one runs past 'end'; otherwise the bytes they take.
struct Extended {
  std::string name, directory;
  // Kept optional so that a stored 0 differs from no such header, which leaves the caller's own
  // value in place.
  std::optional<std::uint8_t> attributes;
  std::optional<std::uint64_t> size, packed;
  std::size_t bytes = 0;
};
std::optional<Extended> ReadExtended(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size,
                                     std::size_t end) {
  Extended extended;
  while (size != 0) {
    // The type byte and the next size take 3 bytes. A smaller size would wrap size - 3 below; with
    // this check every round also moves on by at least 3 bytes, so the loop ends.
    if (size < 3 || !FieldFits(end, at, size)) return std::nullopt;
    const auto data = bytes.subspan(at + 1, size - 3);
    switch (ReadLe8(bytes, at)) {
      case LzhExtendedType::FileName:
        extended.name = PathPart(data);
        break;
      case LzhExtendedType::DirectoryName:
        extended.directory = PathPart(data);
        break;
      case LzhExtendedType::DosAttributes:
        extended.attributes = ReadLe8(data, 0);
        break;
      case LzhExtendedType::Sizes64:
        if (data.size() >= 16) {
          extended.packed = ReadLe64(data, 0);
          extended.size = ReadLe64(data, 8);
        }
        break;
      default:
        break;
    }
    extended.bytes += size;
    // The last two bytes of this header hold the next one's size, so they are read before 'at'
    // moves. A size of 0 ends the chain.
    const std::size_t next = ReadLe16(bytes, at + size - 2);
    at += size;
    size = next;
  }
  return extended;
}

// An empty name still leaves a path when there is a directory: "DOS" and "" give "DOS/".
std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<LzhHeader> ReadHeader(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (!IsMethod(bytes, at) || !FieldFits(bytes.size(), at, LzhHeaderOffset::Name)) return std::nullopt;
  const auto fixed = bytes.subspan(at);
  const std::uint8_t level = ReadLe8(fixed, LzhHeaderOffset::Level);
  LzhHeader header;
  ArchiveEntry& entry = header.entry;
  entry.size = ReadLe32(fixed, LzhHeaderOffset::Size32);
  std::uint64_t packed = ReadLe32(fixed, LzhHeaderOffset::PackedSize);
  std::size_t dataStart = 0;
  if (level == 0 || level == 1) {
    // The size byte does not count itself or the checksum, hence the 2.
    const std::size_t length = std::size_t{ReadLe8(fixed, LzhHeaderOffset::Size)} + 2;
    const std::size_t nameBytes = ReadLe8(fixed, LzhHeaderOffset::NameBytes);
    // The name is followed by two more bytes, so a name of 8 needs a length of at least 22 + 8 + 2
    // = 32.
    if (!FieldFits(fixed.size(), 0, length) || LzhHeaderOffset::Name + nameBytes + 2 > length ||
        !ChecksumHolds(fixed.subspan(0, length))) {
      return std::nullopt;
    }
    entry.path = PathPart(fixed.subspan(LzhHeaderOffset::Name, nameBytes));
    std::replace(entry.path.begin(), entry.path.end(), '\\', '/');
    const std::uint32_t stamp = ReadLe32(fixed, LzhHeaderOffset::Stamp);
    entry.stamp.time = static_cast<std::uint16_t>(stamp & 0xFFFF);
    entry.stamp.date = static_cast<std::uint16_t>(stamp >> 16);
    entry.attributes = ReadLe8(fixed, LzhHeaderOffset::Attribute);
    dataStart = at + length;
    if (level == 1) {
      // The size of the first extended header ends the basic one; the
      // packed size counts the extended headers too.
      if (length < LzhHeaderOffset::Name + nameBytes + 5) return std::nullopt;
      // The basic header's length leaves the extended ones out, so only the end of the file bounds
      // them.
      const std::optional<Extended> extended =
          ReadExtended(bytes, dataStart, ReadLe16(fixed, length - 2), bytes.size());
      // With a packed size of 1000 and 40 bytes of extended headers, the data takes 960 bytes and
      // starts 40 bytes later. More header bytes than packed bytes would wrap the subtraction.
      if (!extended || extended->bytes > packed) return std::nullopt;
      packed -= extended->bytes;
      dataStart += extended->bytes;
      if (!extended->name.empty()) entry.path = extended->name;
      entry.path = Joined(extended->directory, entry.path);
      if (extended->attributes) entry.attributes = *extended->attributes;
      if (extended->size) entry.size = *extended->size;
    }
  } else if (level == 2) {
    // Here the length is 16 bits and covers the extended headers too, so they must end within it
    // and the data starts right after it.
    const std::size_t length = ReadLe16(fixed, LzhHeaderOffset::Size);
    if (length < LzhLevel2FixedBytes || !FieldFits(fixed.size(), 0, length)) return std::nullopt;
    const std::optional<Extended> extended =
        ReadExtended(bytes, at + LzhLevel2FixedBytes, ReadLe16(fixed, LzhLevel2FirstExtended), at + length);
    if (!extended) return std::nullopt;
    entry.path = Joined(extended->directory, extended->name);
    entry.stamp = FatStampFromTime(static_cast<std::time_t>(ReadLe32(fixed, LzhHeaderOffset::Stamp)));
    entry.attributes = extended->attributes.value_or(0x20);
    if (extended->size) entry.size = *extended->size;
    // The level 2 packed size counts the data alone, so nothing is subtracted from it.
    if (extended->packed) packed = *extended->packed;
    dataStart = at + length;
  } else {
    return std::nullopt;  // level 3 is not read
  }
  entry.directory = IsDirectoryMethod(fixed);
  if (entry.path.empty() || entry.path.size() > MaxArchivePathBytes) return std::nullopt;
  // The packed size may be a 64-bit value from the file, so it is compared with the bytes left
  // instead of being added to dataStart, where the sum could overflow.
  if (!FieldFits(bytes.size(), dataStart, 0) || packed > bytes.size() - dataStart) return std::nullopt;
  entry.attributes &= ArchiveAttributeMask;
  header.next = dataStart + static_cast<std::size_t>(packed);
  return header;
}

}  // namespace

// The whole header is parsed, so the name must be usable and the packed data must also fit in the
// bytes given.
bool LzhHeaderAt(std::span<const std::uint8_t> bytes, std::size_t at) { return ReadHeader(bytes, at).has_value(); }

bool ReadLzhEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  for (std::size_t at = 0;;) {
    if (at >= bytes.size()) return false;  // no end byte
    if (bytes[at] == 0) return true;       // the end of the archive
    std::optional<LzhHeader> header = ReadHeader(bytes, at);
    if (!header) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    entries.push_back(std::move(header->entry));
    at = header->next;
  }
}

}  // namespace calvo
