// The headers of an LZH/LHA archive, read from the format's published
// layout: one header before each stored file, of level 0, 1 or 2, up to
// the zero byte that ends the archive. A level 0 or 1 header holds the
// DOS date and time word as DOS made it (0 stays 0) and the name in the
// code page of the machine that made it; a level 2 header holds a Unix
// time, and its name in an extended header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

// The fields every level shares.
namespace LzhHeaderOffset {
inline constexpr std::size_t Size = 0;        // 8 bits (levels 0, 1); 16 bits (level 2)
inline constexpr std::size_t Checksum = 1;    // 8 bits (levels 0, 1)
inline constexpr std::size_t Method = 2;      // "-lh5-", 5 bytes
inline constexpr std::size_t PackedSize = 7;  // 32 bits (level 1: with the extended headers)
inline constexpr std::size_t Size32 = 11;     // 32 bits: the unpacked size
inline constexpr std::size_t Stamp = 15;      // 32 bits: DOS time, then date (level 2: Unix time)
inline constexpr std::size_t Attribute = 19;  // 8 bits (level 0)
inline constexpr std::size_t Level = 20;
inline constexpr std::size_t NameBytes = 21;  // 8 bits (levels 0, 1)
inline constexpr std::size_t Name = 22;
}  // namespace LzhHeaderOffset
// Level 2: the CRC-16, the host and the size of the first extended header.
inline constexpr std::size_t LzhLevel2FirstExtended = 24;
inline constexpr std::size_t LzhLevel2FixedBytes = 26;
// Extended headers: each is the type byte, its data and the size of the
// next one (16 bits), the size counting the whole header.
namespace LzhExtendedType {
inline constexpr std::uint8_t FileName = 0x01;
inline constexpr std::uint8_t DirectoryName = 0x02;  // parts ended by 0xFF
inline constexpr std::uint8_t DosAttributes = 0x40;
inline constexpr std::uint8_t Sizes64 = 0x42;  // packed, then unpacked size, 64 bits each
}  // namespace LzhExtendedType

// The entries of the archive; false when it is damaged (a bad checksum or
// size, a header or file running past the end, no end byte), of level 3
// or unknown, or holds more than MaxArchiveEntries entries.
bool ReadLzhEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

// Whether a header of level 0 or 1 with a right checksum, or of level 2,
// starts at 'at': a self-extractor's archive is found so.
bool LzhHeaderAt(std::span<const std::uint8_t> bytes, std::size_t at);

}  // namespace calvo
