/*
 * Recognises an ARC archive by its first header and lists its files by stepping from header to
 * header, without unpacking anything. ReadArcEntries keeps a position and a stack of open
 * directories: a directory header pushes its name, an end header pops one, and an end header met
 * with the stack empty finishes the list. When it gives false, the entries found so far are still
 * in the caller's list.
 */
#include "archives/arc_headers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

bool IsKnownMethod(std::uint8_t method) {
  // Refuses 12 to 19, anything above 30, and also 0, so the end header has to be handled before
  // this test.
  return (method >= ArcMethod::OldStored && method <= ArcMethod::LastFile) ||
         (method >= ArcMethod::FirstInfo && method <= ArcMethod::Directory);
}

// The name field up to its zero byte; null when it has none, is empty or
// holds a control character.
std::optional<std::string> NameOf(std::span<const std::uint8_t> header) {
  if (!FieldFits(header.size(), ArcHeaderOffset::Name, ArcNameBytes)) return std::nullopt;
  const auto field = header.subspan(ArcHeaderOffset::Name, ArcNameBytes);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  // The zero byte must lie within the 13 bytes, so a name has 1 to 12 characters.
  if (end == field.end() || end == field.begin()) return std::nullopt;
  if (std::any_of(field.begin(), end, [](std::uint8_t c) { return c < 0x20; })) return std::nullopt;
  return std::string(field.begin(), end);
}

}  // namespace

bool IsArcHead(std::span<const std::uint8_t> head) {
  return ReadLe8(head, ArcHeaderOffset::Marker) == ArcMarker && IsKnownMethod(ReadLe8(head, ArcHeaderOffset::Method)) &&
         NameOf(head).has_value();
}

bool ReadArcEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  std::vector<std::string> directories;  // the directories we are in
  for (std::size_t at = 0;;) {
    // Asks for two bytes only, because an end header has no more; the full length is checked once
    // the method is known.
    if (!FieldFits(bytes.size(), at, ArcEndBytes)) return false;
    const auto header = bytes.subspan(at);
    if (ReadLe8(header, ArcHeaderOffset::Marker) != ArcMarker) return false;
    const std::uint8_t method = ReadLe8(header, ArcHeaderOffset::Method);
    if (method == ArcMethod::End) {
      if (directories.empty()) return true;  // what follows (PAK's notes, padding) is not read
      directories.pop_back();
      at += ArcEndBytes;
      continue;
    }
    if (!IsKnownMethod(method)) return false;
    const std::size_t headerBytes = method == ArcMethod::OldStored ? ArcOldHeaderBytes : ArcHeaderBytes;
    if (!FieldFits(header.size(), 0, headerBytes)) return false;
    const std::optional<std::string> name = NameOf(header);
    if (!name) return false;
    const std::uint32_t packed = ReadLe32(header, ArcHeaderOffset::PackedSize);
    const std::size_t dataStart = at + headerBytes;
    // Checked before the position moves, so a false packed size cannot carry it past the end.
    if (!FieldFits(bytes.size(), dataStart, packed)) return false;
    if (method == ArcMethod::Directory) {
      // Its files follow, inside its packed data, up to its own end.
      if (directories.size() == ArcMaxDepth) return false;
      directories.push_back(*name);
      // Moves past the header only, not the packed data, so the next pass reads the directory's
      // first file.
      at = dataStart;
      continue;
    }
    at = dataStart + packed;
    // Only methods 20 to 29 get this far with such a number; their data is skipped and not listed.
    if (method >= ArcMethod::FirstInfo) continue;
    if (entries.size() == MaxArchiveEntries) return false;
    ArchiveEntry entry;
    // Inside GAMES and then DOOM, the file A.TXT becomes "GAMES/DOOM/A.TXT".
    for (const std::string& directory : directories) entry.path += directory + "/";
    entry.path += *name;
    // The 25-byte header of method 1 stops where the size field would start, so the packed size is
    // used.
    entry.size = method == ArcMethod::OldStored ? packed : ReadLe32(header, ArcHeaderOffset::Size);
    entry.stamp.date = ReadLe16(header, ArcHeaderOffset::Date);
    entry.stamp.time = ReadLe16(header, ArcHeaderOffset::Time);
    entries.push_back(std::move(entry));
  }
}

}  // namespace calvo
