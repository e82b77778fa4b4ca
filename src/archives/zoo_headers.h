// The directory of a ZOO archive, read from the format's published layout:
// the archive header names the first directory entry, and each entry the
// next, up to the entry whose link is 0. An entry holds the DOS date and
// time, the sizes, the short name and (type 2) a long name and directory.
// Deleted entries are left out, as zoo lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

namespace ZooArchiveOffset {
inline constexpr std::size_t Text = 0;    // "ZOO 2.10 Archive.\x1A", 20 bytes
inline constexpr std::size_t Tag = 20;    // 32 bits
inline constexpr std::size_t First = 24;  // 32 bits: the first directory entry
}  // namespace ZooArchiveOffset
inline constexpr std::size_t ZooArchiveHeaderBytes = 34;
inline constexpr std::uint32_t ZooTag = 0xFDC4A7DC;

namespace ZooEntryOffset {
inline constexpr std::size_t Tag = 0;              // 32 bits
inline constexpr std::size_t Type = 4;             // 1 or 2
inline constexpr std::size_t Next = 6;             // 32 bits: the next entry, 0 after the last
inline constexpr std::size_t Data = 10;            // 32 bits: where the packed file starts
inline constexpr std::size_t Date = 14;            // 16 bits, DOS
inline constexpr std::size_t Time = 16;            // 16 bits, DOS
inline constexpr std::size_t Size = 20;            // 32 bits: unpacked
inline constexpr std::size_t PackedSize = 24;      // 32 bits
inline constexpr std::size_t Deleted = 30;         // 8 bits: 1 when deleted
inline constexpr std::size_t Name = 38;            // 13 bytes, ended by a zero byte
inline constexpr std::size_t VariableBytes = 51;   // 16 bits (type 2)
inline constexpr std::size_t LongNameBytes = 56;   // 8 bits (type 2)
inline constexpr std::size_t DirectoryBytes = 57;  // 8 bits (type 2)
inline constexpr std::size_t LongName = 58;        // then the directory
}  // namespace ZooEntryOffset
inline constexpr std::size_t ZooEntryBytes = 51;
inline constexpr std::size_t ZooNameBytes = 13;
inline constexpr std::size_t ZooVariableStart = 56;

bool IsZooHead(std::span<const std::uint8_t> head);

// The entries of the archive in the order of the chain; false when it is
// damaged (a bad tag, a link outside the file or not forward, a file
// running past the end) or holds more than MaxArchiveEntries entries.
bool ReadZooEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
