/*
 * Recognizes an HA archive and turns its chain of headers into ArchiveEntry records. The chain has
 * no index: where a header starts is known only after the texts, machine information and packed
 * size of the one before it are measured, so entries are read strictly in order. One bad entry
 * fails the whole read, and entries read before it stay in the vector until ReadArchiveEntries
 * clears it.
 */
#include "archives/ha_headers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

// 0x21 passes as version 2 with method 1, and 0x2E as a directory; 0x23 and 0x11 fail.
bool IsKnownMethod(std::uint8_t method) {
  const std::uint8_t low = method & 0x0F;
  return (method >> 4) == 2 && (low <= HaMethod::Hsc || low == HaMethod::Directory);
}

// The zero-ended text at 'at', 0xFF as '/'; null when it runs past the end.
std::optional<std::string> TextAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size()) return std::nullopt;
  const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), std::uint8_t{0});
  if (end == bytes.end()) return std::nullopt;
  std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at), end);
  // One byte replaces one byte, so the text's size still measures the stored bytes when the caller
  // steps past it.
  std::replace(text.begin(), text.end(), '\xFF', '/');
  return text;
}

}  // namespace

bool IsHaHead(std::span<const std::uint8_t> head) {
  // The extra byte is the first entry's method, tested because two letters alone are a weak
  // signature.
  return FieldFits(head.size(), 0, HaArchiveHeaderBytes + 1) && head[0] == 'H' && head[1] == 'A' &&
         ReadLe16(head, HaArchiveOffset::Count) != 0 &&
         IsKnownMethod(ReadLe8(head, HaArchiveHeaderBytes + HaEntryOffset::Method));
}

bool ReadHaEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (!IsHaHead(bytes)) return false;
  const std::size_t count = ReadLe16(bytes, HaArchiveOffset::Count);
  if (count > MaxArchiveEntries) return false;
  std::size_t at = HaArchiveHeaderBytes;
  for (std::size_t n = 0; n < count; ++n) {
    if (!FieldFits(bytes.size(), at, HaEntryOffset::Path)) return false;
    const auto header = bytes.subspan(at);
    const std::uint8_t method = ReadLe8(header, HaEntryOffset::Method);
    if (!IsKnownMethod(method)) return false;
    const std::optional<std::string> path = TextAt(bytes, at + HaEntryOffset::Path);
    if (!path) return false;
    // With at 4 and a two-byte path, the name starts at 4 + 17 + 2 + 1 = 24.
    const std::size_t nameAt = at + HaEntryOffset::Path + path->size() + 1;
    const std::optional<std::string> name = TextAt(bytes, nameAt);
    if (!name) return false;
    const std::size_t machineAt = nameAt + name->size() + 1;
    const std::size_t machineBytes = ReadLe8(bytes, machineAt);
    if (!FieldFits(bytes.size(), machineAt, 1 + machineBytes)) return false;
    const std::size_t dataStart = machineAt + 1 + machineBytes;
    const std::uint32_t packed = ReadLe32(header, HaEntryOffset::PackedSize);
    if (!FieldFits(bytes.size(), dataStart, packed)) return false;
    at = dataStart + packed;
    ArchiveEntry entry;
    entry.path = *path;
    // "SRC" and "A.C" must join as "SRC/A.C" for MemberEntries to split off the base name.
    if (!entry.path.empty() && entry.path.back() != '/') entry.path += '/';
    entry.path += *name;
    if (name->empty() || entry.path.size() > MaxArchivePathBytes) return false;
    entry.directory = (method & 0x0F) == HaMethod::Directory;
    entry.size = ReadLe32(header, HaEntryOffset::Size);
    entry.stamp = FatStampFromTime(static_cast<std::time_t>(ReadLe32(header, HaEntryOffset::Time)));
    // Without both DOS bytes the entry keeps its default attributes, 0x20.
    if (machineBytes >= 2 && ReadLe8(bytes, machineAt + 1) == HaMachineDos) {
      entry.attributes = ReadLe8(bytes, machineAt + 2) & ArchiveAttributeMask;
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace calvo
