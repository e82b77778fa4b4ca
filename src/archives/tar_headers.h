// The headers of a tar archive (old, ustar, GNU and pax), read from the
// format's published layout: one 512-byte header before each file, sizes
// and times in octal (or base 256 for very large sizes), a checksum over
// the header, and zero blocks at the end. And a gzip file: its one file,
// named in its header (or after the gzip itself) with the size its trailer
// gives; a gzip holding a tar (.TGZ, .TAR.GZ) is unpacked in memory, with
// a bound, and gives the tar's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

namespace TarHeaderOffset {
inline constexpr std::size_t Name = 0;        // 100 bytes
inline constexpr std::size_t Mode = 100;      // 8 bytes, octal
inline constexpr std::size_t Size = 124;      // 12 bytes, octal or base 256
inline constexpr std::size_t Modified = 136;  // 12 bytes, octal: seconds since 1970
inline constexpr std::size_t Checksum = 148;  // 8 bytes, octal
inline constexpr std::size_t Type = 156;
inline constexpr std::size_t Magic = 257;   // "ustar"
inline constexpr std::size_t Prefix = 345;  // 155 bytes (ustar)
}  // namespace TarHeaderOffset
inline constexpr std::size_t TarBlockBytes = 512;
inline constexpr std::size_t TarNameBytes = 100;
inline constexpr std::size_t TarPrefixBytes = 155;

namespace GzipHeaderOffset {
inline constexpr std::size_t Flags = 3;
inline constexpr std::size_t Modified = 4;  // 32 bits: seconds since 1970
inline constexpr std::size_t Extra = 10;    // after the fixed fields
}  // namespace GzipHeaderOffset
namespace GzipFlag {
inline constexpr std::uint8_t HeaderCrc = 0x02;
inline constexpr std::uint8_t Extra = 0x04;
inline constexpr std::uint8_t Name = 0x08;
inline constexpr std::uint8_t Comment = 0x10;
}  // namespace GzipFlag
// The trailer: CRC-32 and the unpacked size modulo 2^32.
inline constexpr std::size_t GzipTrailerBytes = 8;
// The most a gzip is unpacked to, to see whether it holds a tar: far more
// than a floppy's tar holds.
inline constexpr std::uint64_t MaxGunzippedTarBytes = 64u << 20;

// A header whose checksum holds.
bool IsTarHead(std::span<const std::uint8_t> head);

// The files of the tar; false when it is damaged (a bad checksum, a size
// past the end, no end) or holds more than MaxArchiveEntries entries.
// Links to other files, devices and the like are not files and give none.
bool ReadTarEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

// The files of a gzip: those of the tar it holds, or else its one file
// (with an empty path when the header stores no name). False when it is
// damaged.
bool ReadGzipEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
