// The headers of an ARC archive and its kin (PAK, and ARK of CP/M), read
// from the format's published layout: a marker byte, the method, then one
// header before each stored file, up to a header of method 0. Method 1
// (the oldest) has no unpacked size, methods 20 to 29 hold comments and
// information, method 30 starts a directory whose files follow until its
// own end header. Only names, sizes and DOS dates are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

namespace ArcHeaderOffset {
inline constexpr std::size_t Marker = 0;       // 0x1A
inline constexpr std::size_t Method = 1;       // 0 ends the archive (or a directory)
inline constexpr std::size_t Name = 2;         // 13 bytes, ended by a zero byte
inline constexpr std::size_t PackedSize = 15;  // 32 bits
inline constexpr std::size_t Date = 19;        // 16 bits, DOS
inline constexpr std::size_t Time = 21;        // 16 bits, DOS
inline constexpr std::size_t Crc = 23;         // 16 bits
inline constexpr std::size_t Size = 25;        // 32 bits (not in method 1)
}  // namespace ArcHeaderOffset
inline constexpr std::uint8_t ArcMarker = 0x1A;
inline constexpr std::size_t ArcNameBytes = 13;
inline constexpr std::size_t ArcHeaderBytes = 29;
inline constexpr std::size_t ArcOldHeaderBytes = 25;  // method 1
inline constexpr std::size_t ArcEndBytes = 2;         // marker and method 0
namespace ArcMethod {
inline constexpr std::uint8_t End = 0;
inline constexpr std::uint8_t OldStored = 1;
inline constexpr std::uint8_t LastFile = 11;   // PAK's distilled
inline constexpr std::uint8_t FirstInfo = 20;  // comments, archive information
inline constexpr std::uint8_t LastInfo = 29;
inline constexpr std::uint8_t Directory = 30;
}  // namespace ArcMethod
// How deep directories may nest.
inline constexpr std::size_t ArcMaxDepth = 16;

// Whether the first header looks like one: the marker, a known method, a
// name of printable characters ended inside its field.
bool IsArcHead(std::span<const std::uint8_t> head);

// The entries of the archive; false when it is damaged (a bad marker or
// method, a header or file running past the end, no end header) or holds
// more than MaxArchiveEntries entries.
bool ReadArcEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
