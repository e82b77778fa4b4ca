// The headers of an ARJ archive, read from the format's published layout:
// the main header, then one local header before each stored file, up to
// the empty header that ends the archive. Only names, sizes, dates and
// attributes are read; no file is ever unpacked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

// Every header block starts with the id, then the size of its basic
// header; the basic header follows, then its CRC-32 and any extended
// headers (each a 16-bit size, the bytes and their CRC-32, the last of
// size 0).
namespace ArjBlockOffset {
inline constexpr std::size_t Id = 0;         // 16 bits: 0xEA60
inline constexpr std::size_t BasicSize = 2;  // 16 bits; 0 ends the archive
inline constexpr std::size_t Basic = 4;
}  // namespace ArjBlockOffset
inline constexpr std::uint16_t ArjHeaderId = 0xEA60;
// A larger basic header is no ARJ header.
inline constexpr std::size_t ArjMaxBasicSize = 2600;

// The fixed fields at the start of a basic header; the name (ended by a
// zero byte) starts FirstHeaderSize bytes in, and a comment follows it.
namespace ArjHeaderOffset {
inline constexpr std::size_t FirstHeaderSize = 0;  // 8 bits
inline constexpr std::size_t HostOs = 3;
inline constexpr std::size_t Flags = 4;
inline constexpr std::size_t FileType = 6;
inline constexpr std::size_t Modified = 8;         // 32 bits
inline constexpr std::size_t CompressedSize = 12;  // 32 bits
inline constexpr std::size_t OriginalSize = 16;    // 32 bits
inline constexpr std::size_t Crc32 = 20;           // 32 bits, of the original file
inline constexpr std::size_t AccessMode = 26;      // 16 bits
}  // namespace ArjHeaderOffset
// The fields up to and including the host data.
inline constexpr std::size_t ArjFixedHeaderBytes = 30;

inline constexpr std::uint8_t ArjGarbledFlag = 0x01;  // a password protects the data
namespace ArjFileType {
inline constexpr std::uint8_t Binary = 0;
inline constexpr std::uint8_t Text = 1;
inline constexpr std::uint8_t MainHeader = 2;
inline constexpr std::uint8_t Directory = 3;
}  // namespace ArjFileType
// Hosts whose time stamps are seconds since 1970 (UTC) rather than the
// DOS date and time; hosts whose access mode is a Unix mode.
inline constexpr std::uint8_t ArjHostUnix = 2;
inline constexpr std::uint8_t ArjHostNext = 8;

// The entries of the archive; false when it is damaged (a bad id, size or
// CRC, a header or file running past the end, no end header), encrypted
// or holds more than MaxArchiveEntries entries.
bool ReadArjEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
