// The central directory of a ZIP archive, read from the format's published
// layout: the end record at the end of the file, the central directory it
// points to, and one local header per entry to check the central directory
// against. The date and time are the entry's own DOS fields, which is what
// an unzip on DOS gives the file it extracts (the Unix time stamp that
// Info-ZIP adds beside them is left alone). A program with an archive
// appended (a self-extractor) is read the same way: the central directory
// is found from the end, and every offset moves by the program's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

namespace ZipEndOffset {
inline constexpr std::size_t Signature = 0;        // 32 bits: PK\5\6
inline constexpr std::size_t Disk = 4;             // 16 bits
inline constexpr std::size_t DirectoryDisk = 6;    // 16 bits
inline constexpr std::size_t DiskEntries = 8;      // 16 bits
inline constexpr std::size_t Entries = 10;         // 16 bits
inline constexpr std::size_t DirectoryBytes = 12;  // 32 bits
inline constexpr std::size_t DirectoryStart = 16;  // 32 bits
inline constexpr std::size_t CommentBytes = 20;    // 16 bits
}  // namespace ZipEndOffset
inline constexpr std::size_t ZipEndBytes = 22;
inline constexpr std::uint32_t ZipEndSignature = 0x06054B50;

// The ZIP64 locator just before the end record, and the ZIP64 end record.
namespace Zip64LocatorOffset {
inline constexpr std::size_t Signature = 0;  // 32 bits: PK\6\7
inline constexpr std::size_t EndStart = 8;   // 64 bits
}  // namespace Zip64LocatorOffset
inline constexpr std::size_t Zip64LocatorBytes = 20;
inline constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;
namespace Zip64EndOffset {
inline constexpr std::size_t Signature = 0;        // 32 bits: PK\6\6
inline constexpr std::size_t Entries = 32;         // 64 bits
inline constexpr std::size_t DirectoryBytes = 40;  // 64 bits
inline constexpr std::size_t DirectoryStart = 48;  // 64 bits
}  // namespace Zip64EndOffset
inline constexpr std::size_t Zip64EndBytes = 56;
inline constexpr std::uint32_t Zip64EndSignature = 0x06064B50;

namespace ZipCentralOffset {
inline constexpr std::size_t Signature = 0;            // 32 bits: PK\1\2
inline constexpr std::size_t MadeBy = 4;               // 16 bits: the host in the high byte
inline constexpr std::size_t Flags = 8;                // 16 bits
inline constexpr std::size_t Time = 12;                // 16 bits, DOS
inline constexpr std::size_t Date = 14;                // 16 bits, DOS
inline constexpr std::size_t Crc32 = 16;               // 32 bits, of the unpacked data
inline constexpr std::size_t PackedSize = 20;          // 32 bits
inline constexpr std::size_t Size = 24;                // 32 bits
inline constexpr std::size_t NameBytes = 28;           // 16 bits
inline constexpr std::size_t ExtraBytes = 30;          // 16 bits
inline constexpr std::size_t CommentBytes = 32;        // 16 bits
inline constexpr std::size_t Disk = 34;                // 16 bits
inline constexpr std::size_t ExternalAttributes = 38;  // 32 bits
inline constexpr std::size_t LocalStart = 42;          // 32 bits
}  // namespace ZipCentralOffset
inline constexpr std::size_t ZipCentralBytes = 46;
inline constexpr std::uint32_t ZipCentralSignature = 0x02014B50;

namespace ZipLocalOffset {
inline constexpr std::size_t Signature = 0;    // 32 bits: PK\3\4
inline constexpr std::size_t NameBytes = 26;   // 16 bits
inline constexpr std::size_t ExtraBytes = 28;  // 16 bits
}  // namespace ZipLocalOffset
inline constexpr std::size_t ZipLocalBytes = 30;
inline constexpr std::uint32_t ZipLocalSignature = 0x04034B50;

// An extra field: its id and length (16 bits each), then the data.
inline constexpr std::uint16_t Zip64ExtraId = 0x0001;
inline constexpr std::uint16_t ZipEncryptedFlag = 0x0001;
// The DOS attribute bits of the low byte of the external attributes.
inline constexpr std::uint8_t ZipLabelAttribute = 0x08;
inline constexpr std::uint8_t ZipDirectoryAttribute = 0x10;
// Hosts whose low byte of the external attributes is the DOS attribute
// byte (MS-DOS, OS/2, Windows NTFS, VFAT); for Unix the high 16 bits hold
// the mode.
inline constexpr std::uint8_t ZipHostUnix = 3;

// The entries of the archive in central-directory order; false when it is
// damaged (no end record near the end, a directory or a local header
// outside the file, a bad signature), spans more than one disk, is
// encrypted or holds more than MaxArchiveEntries entries. A volume-label
// entry (PKZIP -$) is no file and is left out.
bool ReadZipEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
