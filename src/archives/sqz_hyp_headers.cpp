/*
 * Lists the files of SQZ and HYP archives held in memory by stepping from header to header over
 * the packed data. ReadSqzEntries checks the archive header with IsSqzHead, then reads blocks
 * whose first byte decides their kind. ReadHypEntries has no archive header to read and calls
 * IsHypHead before every file. Both check that a header and its data fit before moving on, and
 * both build their entries with DosEntry, since the two formats share the DOS stamp and
 * attributes.
 */
#include "archives/sqz_hyp_headers.h"

#include <string>

#include "bytes/byte_order.h"

namespace calvo {

namespace {

bool HasText(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
  if (!FieldFits(bytes.size(), at, text.size())) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (bytes[at + i] != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

constexpr std::uint8_t SqzPasswordBlock = 2;

ArchiveEntry DosEntry(std::span<const std::uint8_t> name, std::uint64_t size, std::uint32_t stamp,
                      std::uint8_t attributes) {
  ArchiveEntry entry;
  entry.path.assign(name.begin(), name.end());
  entry.size = size;
  entry.stamp.time = static_cast<std::uint16_t>(stamp & 0xFFFF);
  entry.stamp.date = static_cast<std::uint16_t>(stamp >> 16);
  entry.attributes = attributes & ArchiveAttributeMask;
  // The directory bit is tested on the stored attributes, not the masked ones, so it counts
  // whatever the mask keeps.
  entry.directory = (attributes & 0x10) != 0;
  return entry;
}

}  // namespace

bool IsSqzHead(std::span<const std::uint8_t> head) {
  return HasText(head, 0, "HLSQZ") && FieldFits(head.size(), 0, SqzArchiveHeaderBytes);
}

bool IsHypHead(std::span<const std::uint8_t> head) {
  return ReadLe8(head, HypHeaderOffset::Marker) == 0x1A &&
         (HasText(head, HypHeaderOffset::Kind, "HP%") || HasText(head, HypHeaderOffset::Kind, "ST%"));
}

bool ReadSqzEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  if (!IsSqzHead(bytes)) return false;
  for (std::size_t at = SqzArchiveHeaderBytes;;) {
    if (at >= bytes.size()) return false;  // no end block
    const std::size_t size = bytes[at];
    if (size == 0) return true;
    if (size <= SqzFixedBytes) {
      // Another kind of block, skipped; a password means the files are
      // encrypted.
      if (size == SqzPasswordBlock) return false;
      if (!FieldFits(bytes.size(), at, SqzOtherBlockBytes)) return false;
      const std::size_t length = ReadLe16(bytes, at + 1);
      if (!FieldFits(bytes.size(), at + SqzOtherBlockBytes, length)) return false;
      // The length leaves out the block's own 3 bytes: a comment of 40 bytes moves 'at' on by 43.
      at += SqzOtherBlockBytes + length;
      continue;
    }
    // The size byte does not count itself or the checksum. As it is above 18 here, the header
    // reaches past offset 20 and the name has at least one byte.
    if (!FieldFits(bytes.size(), at, 2 + size)) return false;
    const auto header = bytes.subspan(at, 2 + size);
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < header.size(); ++i) sum = static_cast<std::uint8_t>(sum + header[i]);
    if (sum != header[SqzFileOffset::Checksum]) return false;
    const std::uint32_t packed = ReadLe32(header, SqzFileOffset::PackedSize);
    const std::size_t dataStart = at + 2 + size;
    if (!FieldFits(bytes.size(), dataStart, packed)) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    // The name has no length of its own and runs to the end of the header: a size of 30 makes a
    // header of 32 bytes and a name of 12.
    entries.push_back(DosEntry(header.subspan(SqzFileOffset::Name), ReadLe32(header, SqzFileOffset::Size32),
                               ReadLe32(header, SqzFileOffset::Stamp), ReadLe8(header, SqzFileOffset::Attributes)));
    at = dataStart + packed;
  }
}

bool ReadHypEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  // No end mark exists, so the last file must end exactly where the bytes do; anything after it is
  // taken for a header and must pass as one. The checks below keep 'at' from passing the end,
  // which lets != stop the loop.
  for (std::size_t at = 0; at != bytes.size();) {
    const auto header = bytes.subspan(at);
    if (!IsHypHead(header) || !FieldFits(header.size(), 0, HypHeaderOffset::Name)) return false;
    const std::size_t nameBytes = ReadLe8(header, HypHeaderOffset::NameBytes);
    if (nameBytes == 0 || !FieldFits(header.size(), HypHeaderOffset::Name, nameBytes)) return false;
    // A name of 8 bytes in a header at 0 puts the data at 23 + 8 = 31; with 100 packed bytes the
    // next header is at 131.
    const std::size_t dataStart = at + HypHeaderOffset::Name + nameBytes;
    const std::uint32_t packed = ReadLe32(header, HypHeaderOffset::PackedSize);
    if (!FieldFits(bytes.size(), dataStart, packed)) return false;
    if (entries.size() == MaxArchiveEntries) return false;
    entries.push_back(DosEntry(header.subspan(HypHeaderOffset::Name, nameBytes),
                               ReadLe32(header, HypHeaderOffset::Size), ReadLe32(header, HypHeaderOffset::Stamp),
                               ReadLe8(header, HypHeaderOffset::Attributes)));
    at = dataStart + packed;
  }
  // Empty input skips the loop and is no archive.
  return !entries.empty();
}

}  // namespace calvo
