#include "archives/arj_headers.h"

#include <algorithm>
#include <optional>

#include "bytes/byte_order.h"
#include "media/gzip_image.h"

namespace calvo {

namespace {

// One header block: its basic header and where the block ends.
struct ArjBlock {
  std::span<const std::uint8_t> basic;  // empty for the end of the archive
  std::size_t end = 0;
};

// The block at 'at', or null when it is damaged.
std::optional<ArjBlock> ReadBlock(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (!FieldFits(bytes.size(), at, ArjBlockOffset::Basic)) return std::nullopt;
  const auto block = bytes.subspan(at);
  if (ReadLe16(block, ArjBlockOffset::Id) != ArjHeaderId) return std::nullopt;
  const std::size_t basicSize = ReadLe16(block, ArjBlockOffset::BasicSize);
  if (basicSize == 0) return ArjBlock{{}, at + ArjBlockOffset::Basic};
  if (basicSize > ArjMaxBasicSize) return std::nullopt;
  if (!FieldFits(block.size(), ArjBlockOffset::Basic, basicSize + 4)) return std::nullopt;
  const auto basic = block.subspan(ArjBlockOffset::Basic, basicSize);
  // Without zlib the CRC is null, which matches no stored one.
  if (ZlibCrc32(basic) != ReadLe32(block, ArjBlockOffset::Basic + basicSize)) return std::nullopt;
  // The extended headers: each moves on by at least two bytes, so the
  // loop ends within the buffer.
  std::size_t next = ArjBlockOffset::Basic + basicSize + 4;
  for (;;) {
    if (!FieldFits(block.size(), next, 2)) return std::nullopt;
    const std::size_t extended = ReadLe16(block, next);
    next += 2;
    if (extended == 0) break;
    if (!FieldFits(block.size(), next, extended + 4)) return std::nullopt;
    next += extended + 4;
  }
  if (basic.size() < ArjFixedHeaderBytes || ReadLe8(basic, ArjHeaderOffset::FirstHeaderSize) < ArjFixedHeaderBytes) {
    return std::nullopt;
  }
  return ArjBlock{basic, at + next};
}

// The name after the fixed fields, up to its zero byte; null when the
// basic header holds no such name.
std::optional<std::string> NameOf(std::span<const std::uint8_t> basic) {
  const std::size_t start = ReadLe8(basic, ArjHeaderOffset::FirstHeaderSize);
  if (start >= basic.size()) return std::nullopt;
  const auto name = basic.subspan(start);
  const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
  if (end == name.end()) return std::nullopt;
  return std::string(name.begin(), end);
}

bool StoresUnixTime(std::uint8_t host) { return host == ArjHostUnix || host == ArjHostNext; }

ArchiveEntry EntryOf(std::span<const std::uint8_t> basic, std::string name) {
  ArchiveEntry entry;
  entry.path = std::move(name);
  entry.size = ReadLe32(basic, ArjHeaderOffset::OriginalSize);
  entry.crc32 = ReadLe32(basic, ArjHeaderOffset::Crc32);
  entry.directory = ReadLe8(basic, ArjHeaderOffset::FileType) == ArjFileType::Directory;
  const std::uint8_t host = ReadLe8(basic, ArjHeaderOffset::HostOs);
  const std::uint32_t modified = ReadLe32(basic, ArjHeaderOffset::Modified);
  const std::uint16_t mode = ReadLe16(basic, ArjHeaderOffset::AccessMode);
  if (StoresUnixTime(host)) {
    entry.stamp = FatStampFromTime(static_cast<std::time_t>(modified));
    entry.attributes = (mode & 0200) != 0 ? 0x20 : 0x21;  // no owner write: read-only
  } else {
    entry.stamp.date = static_cast<std::uint16_t>(modified >> 16);
    entry.stamp.time = static_cast<std::uint16_t>(modified & 0xFFFF);
    entry.attributes = static_cast<std::uint8_t>(mode & ArchiveAttributeMask);
  }
  return entry;
}

bool IsListedType(std::uint8_t type) {
  return type == ArjFileType::Binary || type == ArjFileType::Text || type == ArjFileType::Directory;
}

}  // namespace

bool ReadArjEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  const std::optional<ArjBlock> main = ReadBlock(bytes, 0);
  if (!main || main->basic.empty() || ReadLe8(main->basic, ArjHeaderOffset::FileType) != ArjFileType::MainHeader ||
      (ReadLe8(main->basic, ArjHeaderOffset::Flags) & ArjGarbledFlag) != 0) {
    return false;
  }
  for (std::size_t at = main->end;;) {
    const std::optional<ArjBlock> block = ReadBlock(bytes, at);
    if (!block) return false;
    if (block->basic.empty()) return true;  // the end of the archive
    const std::span<const std::uint8_t> basic = block->basic;
    if ((ReadLe8(basic, ArjHeaderOffset::Flags) & ArjGarbledFlag) != 0) return false;
    const std::optional<std::string> name = NameOf(basic);
    if (!name) return false;
    // The packed data follows the block; it must lie inside the archive.
    const std::uint32_t packed = ReadLe32(basic, ArjHeaderOffset::CompressedSize);
    if (!FieldFits(bytes.size(), block->end, packed)) return false;
    at = block->end + packed;
    if (!IsListedType(ReadLe8(basic, ArjHeaderOffset::FileType))) continue;  // a label, a chapter
    if (entries.size() == MaxArchiveEntries) return false;
    entries.push_back(EntryOf(basic, *name));
  }
}

}  // namespace calvo
