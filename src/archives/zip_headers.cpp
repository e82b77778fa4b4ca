#include "archives/zip_headers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

// Where the central directory lies and how many entries it holds, with the
// length of whatever stands before the archive (a self-extractor's program).
struct ZipDirectory {
  std::uint64_t start = 0;  // in the file
  std::uint64_t bytes = 0;
  std::uint64_t entries = 0;
  std::uint64_t shift = 0;  // added to every offset the archive stores
};

// The end record: the last one whose comment ends inside the file (a
// comment is at most 65535 bytes). What follows it is not read: a file
// downloaded by XMODEM is padded to a whole block.
std::optional<std::size_t> FindEnd(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < ZipEndBytes) return std::nullopt;
  const std::size_t last = bytes.size() - ZipEndBytes;
  const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  for (std::size_t at = last + 1; at-- > first;) {
    if (ReadLe32(bytes, at + ZipEndOffset::Signature) == ZipEndSignature &&
        at + ZipEndBytes + ReadLe16(bytes, at + ZipEndOffset::CommentBytes) <= bytes.size()) {
      return at;
    }
  }
  return std::nullopt;
}

std::optional<ZipDirectory> FindDirectory(std::span<const std::uint8_t> bytes) {
  const std::optional<std::size_t> end = FindEnd(bytes);
  if (!end) return std::nullopt;
  const auto record = bytes.subspan(*end, ZipEndBytes);
  if (ReadLe16(record, ZipEndOffset::Disk) != 0 || ReadLe16(record, ZipEndOffset::DirectoryDisk) != 0 ||
      ReadLe16(record, ZipEndOffset::DiskEntries) != ReadLe16(record, ZipEndOffset::Entries)) {
    return std::nullopt;  // one part of an archive spread over disks
  }
  ZipDirectory directory;
  directory.entries = ReadLe16(record, ZipEndOffset::Entries);
  directory.bytes = ReadLe32(record, ZipEndOffset::DirectoryBytes);
  std::uint64_t stored = ReadLe32(record, ZipEndOffset::DirectoryStart);
  std::size_t directoryEnd = *end;  // where the central directory must end
  if (*end >= Zip64LocatorBytes && ReadLe32(bytes, *end - Zip64LocatorBytes) == Zip64LocatorSignature) {
    // ZIP64: the real counts are in the ZIP64 end record, which lies just
    // before the locator.
    const std::size_t locator = *end - Zip64LocatorBytes;
    if (locator < Zip64EndBytes) return std::nullopt;
    const std::size_t zip64 = locator - Zip64EndBytes;
    if (ReadLe32(bytes, zip64 + Zip64EndOffset::Signature) != Zip64EndSignature) return std::nullopt;
    directory.entries = ReadLe64(bytes, zip64 + Zip64EndOffset::Entries);
    directory.bytes = ReadLe64(bytes, zip64 + Zip64EndOffset::DirectoryBytes);
    stored = ReadLe64(bytes, zip64 + Zip64EndOffset::DirectoryStart);
    directoryEnd = zip64;
  }
  if (directory.bytes > directoryEnd || stored > directoryEnd - directory.bytes) return std::nullopt;
  directory.start = directoryEnd - directory.bytes;
  directory.shift = directory.start - stored;
  return directory;
}

// The ZIP64 extra field's data, which holds in order a 64-bit value for
// each 32-bit field of the header that is full; empty when there is none.
std::span<const std::uint8_t> Zip64Data(std::span<const std::uint8_t> extra) {
  for (std::size_t at = 0; FieldFits(extra.size(), at, 4);) {
    const std::size_t length = ReadLe16(extra, at + 2);
    if (!FieldFits(extra.size(), at + 4, length)) return {};
    if (ReadLe16(extra, at) == Zip64ExtraId) return extra.subspan(at + 4, length);
    at += 4 + length;
  }
  return {};
}

bool MadeOnUnix(std::span<const std::uint8_t> central) {
  return (ReadLe16(central, ZipCentralOffset::MadeBy) >> 8) == ZipHostUnix;
}

std::uint8_t AttributesOf(std::span<const std::uint8_t> central) {
  const std::uint32_t external = ReadLe32(central, ZipCentralOffset::ExternalAttributes);
  if (MadeOnUnix(central)) {
    return (external >> 16 & 0200) != 0 || (external >> 16) == 0 ? 0x20 : 0x21;
  }
  return static_cast<std::uint8_t>(external & 0xFF);
}

}  // namespace

bool ReadZipEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  const std::optional<ZipDirectory> directory = FindDirectory(bytes);
  if (!directory || directory->entries > MaxArchiveEntries) return false;
  const auto central =
      bytes.subspan(static_cast<std::size_t>(directory->start), static_cast<std::size_t>(directory->bytes));
  std::size_t at = 0;
  for (std::uint64_t n = 0; n < directory->entries; ++n) {
    if (!FieldFits(central.size(), at, ZipCentralBytes)) return false;
    const auto header = central.subspan(at);
    if (ReadLe32(header, ZipCentralOffset::Signature) != ZipCentralSignature) return false;
    const std::size_t nameBytes = ReadLe16(header, ZipCentralOffset::NameBytes);
    const std::size_t extraBytes = ReadLe16(header, ZipCentralOffset::ExtraBytes);
    const std::size_t commentBytes = ReadLe16(header, ZipCentralOffset::CommentBytes);
    const std::size_t length = ZipCentralBytes + nameBytes + extraBytes + commentBytes;
    if (!FieldFits(header.size(), 0, length)) return false;
    if ((ReadLe16(header, ZipCentralOffset::Flags) & ZipEncryptedFlag) != 0) return false;
    if (ReadLe16(header, ZipCentralOffset::Disk) != 0) return false;
    const auto name = header.subspan(ZipCentralBytes, nameBytes);
    const auto extra = header.subspan(ZipCentralBytes + nameBytes, extraBytes);
    // The local header must be where the directory says, with its packed
    // data before the central directory.
    std::uint64_t local = ReadLe32(header, ZipCentralOffset::LocalStart);
    std::uint64_t packed = ReadLe32(header, ZipCentralOffset::PackedSize);
    std::uint64_t size = ReadLe32(header, ZipCentralOffset::Size);
    if (size == 0xFFFFFFFFu || packed == 0xFFFFFFFFu || local == 0xFFFFFFFFu) {
      const auto data = Zip64Data(extra);
      std::size_t field = 0;
      if (size == 0xFFFFFFFFu) size = ReadLe64(data, 8 * field++);
      if (packed == 0xFFFFFFFFu) packed = ReadLe64(data, 8 * field++);
      if (local == 0xFFFFFFFFu) local = ReadLe64(data, 8 * field++);
      if (!FieldFits(data.size(), 0, 8 * field)) return false;
    }
    local += directory->shift;
    if (local > directory->start || !FieldFits(bytes.size(), static_cast<std::size_t>(local), ZipLocalBytes)) {
      return false;
    }
    const auto localHeader = bytes.subspan(static_cast<std::size_t>(local));
    if (ReadLe32(localHeader, ZipLocalOffset::Signature) != ZipLocalSignature) return false;
    const std::uint64_t dataStart = local + ZipLocalBytes + ReadLe16(localHeader, ZipLocalOffset::NameBytes) +
                                    ReadLe16(localHeader, ZipLocalOffset::ExtraBytes);
    if (dataStart > directory->start || packed > directory->start - dataStart) return false;
    at += length;
    if (nameBytes == 0 || nameBytes > MaxArchivePathBytes) return false;
    const std::uint8_t attributes = AttributesOf(header);
    const bool fromUnix = MadeOnUnix(header);
    // The disk's label (PKZIP -$), which no unzip makes a file of.
    if (!fromUnix && (attributes & ZipLabelAttribute) != 0) continue;
    ArchiveEntry entry;
    entry.path.assign(name.begin(), name.end());
    entry.size = size;
    entry.stamp.date = ReadLe16(header, ZipCentralOffset::Date);
    entry.stamp.time = ReadLe16(header, ZipCentralOffset::Time);
    entry.crc32 = ReadLe32(header, ZipCentralOffset::Crc32);
    entry.attributes = attributes & ArchiveAttributeMask;
    const std::uint32_t mode = ReadLe32(header, ZipCentralOffset::ExternalAttributes) >> 16;
    entry.directory = entry.path.back() == '/' || entry.path.back() == '\\' ||
                      (fromUnix ? (mode & 0170000) == 0040000 : (attributes & ZipDirectoryAttribute) != 0);
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace calvo
