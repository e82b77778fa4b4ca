/*
 * Lists the files of a ZOO archive held in memory by following its chain of directory entries from
 * the archive header. Each entry's bounds are checked before its names are taken, and the walk
 * succeeds only on reaching an entry whose link is 0. Nothing is unpacked.
 */
#include "archives/zoo_headers.h"

#include <algorithm>
#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

// A field with no zero byte is taken whole, so a full 13-byte name never runs into the bytes after
// it.
std::string ZeroEnded(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

}  // namespace

bool IsZooHead(std::span<const std::uint8_t> head) {
  return FieldFits(head.size(), 0, ZooArchiveHeaderBytes) && head[0] == 'Z' && head[1] == 'O' && head[2] == 'O' &&
         ReadLe32(head, ZooArchiveOffset::Tag) == ZooTag;
}

// On false, entries may still hold the files gathered before the damage was met.
bool ReadZooEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (!IsZooHead(bytes)) return false;
  std::size_t at = ReadLe32(bytes, ZooArchiveOffset::First);
  if (at < ZooArchiveHeaderBytes) return false;
  for (;;) {
    if (!FieldFits(bytes.size(), at, ZooEntryBytes)) return false;
    const auto entryBytes = bytes.subspan(at);
    if (ReadLe32(entryBytes, ZooEntryOffset::Tag) != ZooTag) return false;
    const std::uint8_t type = ReadLe8(entryBytes, ZooEntryOffset::Type);
    if (type != 1 && type != 2) return false;
    // The variable part lies beyond the fixed 51 bytes, so it needs its own check, even in the
    // entry that ends the chain.
    if (type == 2 &&
        !FieldFits(entryBytes.size(), ZooVariableStart, ReadLe16(entryBytes, ZooEntryOffset::VariableBytes))) {
      return false;
    }
    const std::size_t next = ReadLe32(entryBytes, ZooEntryOffset::Next);
    if (next == 0) return true;  // the entry that ends the chain
    // Each link goes forward past its own entry, so the chain ends.
    if (next < at + ZooEntryBytes) return false;
    // This comes before the deleted test, so a deleted entry with data outside the file fails the
    // archive too.
    const std::uint32_t data = ReadLe32(entryBytes, ZooEntryOffset::Data);
    if (!FieldFits(bytes.size(), data, ReadLe32(entryBytes, ZooEntryOffset::PackedSize))) return false;
    std::string name = ZeroEnded(entryBytes.subspan(ZooEntryOffset::Name, ZooNameBytes));
    std::string directory;
    if (type == 2) {
      // The variable part: the lengths of the long name and the directory,
      // then both; shorter than the two lengths, it holds neither.
      const std::size_t variable = ReadLe16(entryBytes, ZooEntryOffset::VariableBytes);
      if (!FieldFits(entryBytes.size(), ZooVariableStart, variable)) return false;
      if (variable >= 2) {
        const std::size_t longBytes = ReadLe8(entryBytes, ZooEntryOffset::LongNameBytes);
        const std::size_t directoryBytes = ReadLe8(entryBytes, ZooEntryOffset::DirectoryBytes);
        // The 2 counts the length bytes themselves: a variable part of 12 leaves 10 for both
        // names, so lengths 8 and 3 fail.
        if (longBytes + directoryBytes + 2 > variable) return false;
        const std::string longName = ZeroEnded(entryBytes.subspan(ZooEntryOffset::LongName, longBytes));
        if (!longName.empty()) name = longName;
        directory = ZeroEnded(entryBytes.subspan(ZooEntryOffset::LongName + longBytes, directoryBytes));
      }
    }
    // Moved on before the continue below, or a deleted entry would be read forever; entryBytes
    // still views the current one.
    at = next;
    if (ReadLe8(entryBytes, ZooEntryOffset::Deleted) == 1) continue;
    if (name.empty()) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    ArchiveEntry entry;
    entry.path = directory.empty() ? name : directory + "/" + name;
    if (entry.path.size() > MaxArchivePathBytes) return false;
    entry.size = ReadLe32(entryBytes, ZooEntryOffset::Size);
    entry.stamp.date = ReadLe16(entryBytes, ZooEntryOffset::Date);
    entry.stamp.time = ReadLe16(entryBytes, ZooEntryOffset::Time);
    entries.push_back(std::move(entry));
  }
}

}  // namespace calvo
