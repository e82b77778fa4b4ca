// The directory of an LBR library (CP/M and DOS BBSes), read from the
// format's published layout: 128-byte sectors, the first holding the
// directory of 32-byte entries, whose first entry is the directory itself
// (a blank name, starting at sector 0). Member sizes are whole sectors
// less the pad count; dates are days from 1978-01-01 (0 when unset, kept
// as 0), times DOS times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

namespace LbrEntryOffset {
inline constexpr std::size_t Status = 0;        // 0 in use, 0xFE deleted, 0xFF unused
inline constexpr std::size_t Name = 1;          // 8 bytes, blank-padded
inline constexpr std::size_t Extension = 9;     // 3 bytes
inline constexpr std::size_t Index = 12;        // 16 bits: the first sector
inline constexpr std::size_t Length = 14;       // 16 bits: sectors
inline constexpr std::size_t Created = 18;      // 16 bits: days
inline constexpr std::size_t Changed = 20;      // 16 bits: days
inline constexpr std::size_t CreatedTime = 22;  // 16 bits, DOS
inline constexpr std::size_t ChangedTime = 24;  // 16 bits, DOS
inline constexpr std::size_t Pad = 26;          // 8 bits: unused bytes of the last sector
}  // namespace LbrEntryOffset
inline constexpr std::size_t LbrEntryBytes = 32;
inline constexpr std::size_t LbrSectorBytes = 128;

bool IsLbrHead(std::span<const std::uint8_t> head);

// The members in directory order; false when the directory or a member
// runs past the end of the file, or a pad count is more than a sector.
bool ReadLbrEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
