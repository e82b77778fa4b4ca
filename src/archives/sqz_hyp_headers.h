// The headers of two archivers of the BBS years that no packaged tool
// writes or lists, read from their published layouts.
//
// SQZ (Squeeze It): "HLSQZ", the version, the host and flags, then blocks
// up to a block of size 0. A block's first byte is its size: more than 18
// makes a file header (a checksum of the bytes after it, the method, the
// sizes, the DOS time and date, the attributes, the CRC-32 and the name),
// 1 to 18 a block of another kind (comment, password, volume label...)
// of the 16-bit length that follows.
//
// HYP (Hyper): one header before each file, from its first byte to the
// end of the file: a marker, "HP%" (packed) or "ST%" (stored), the
// version, the sizes, the DOS time and date, the CRC-32, the attributes
// and the name after its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

inline constexpr std::size_t SqzArchiveHeaderBytes = 8;  // "HLSQZ", version, host, flags
namespace SqzFileOffset {
inline constexpr std::size_t Size = 0;      // 8 bits: the bytes after the checksum
inline constexpr std::size_t Checksum = 1;  // 8 bits: their sum
inline constexpr std::size_t Method = 2;
inline constexpr std::size_t PackedSize = 3;  // 32 bits
inline constexpr std::size_t Size32 = 7;      // 32 bits: unpacked
inline constexpr std::size_t Stamp = 11;      // 32 bits: DOS time, then date
inline constexpr std::size_t Attributes = 15;
inline constexpr std::size_t Crc = 16;  // 32 bits
inline constexpr std::size_t Name = 20;
}  // namespace SqzFileOffset
// A file header's fixed bytes after the size and the checksum.
inline constexpr std::size_t SqzFixedBytes = 18;
// A block of another kind: its type (the size byte), then the 16-bit length.
inline constexpr std::size_t SqzOtherBlockBytes = 3;

namespace HypHeaderOffset {
inline constexpr std::size_t Marker = 0;  // 0x1A
inline constexpr std::size_t Kind = 1;    // "HP%" or "ST%"
inline constexpr std::size_t Version = 4;
inline constexpr std::size_t PackedSize = 5;  // 32 bits
inline constexpr std::size_t Size = 9;        // 32 bits
inline constexpr std::size_t Stamp = 13;      // 32 bits: DOS time, then date
inline constexpr std::size_t Crc = 17;        // 32 bits
inline constexpr std::size_t Attributes = 21;
inline constexpr std::size_t NameBytes = 22;  // 8 bits
inline constexpr std::size_t Name = 23;
}  // namespace HypHeaderOffset

bool IsSqzHead(std::span<const std::uint8_t> head);
bool IsHypHead(std::span<const std::uint8_t> head);

// The entries of the archive; false when it is damaged (a bad checksum or
// marker, a header or file running past the end, no end), encrypted (SQZ's
// password block) or holds more than MaxArchiveEntries entries.
bool ReadSqzEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);
bool ReadHypEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
