// The headers of an HA archive, read from the format's published layout:
// "HA", the count of files, then one header before each stored file: the
// version and method, the sizes, the CRC-32, a Unix time, the path and
// name (each ended by a zero byte, 0xFF between directories), and the
// information of the machine that stored it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archives/archive_members.h"

namespace calvo {

namespace HaArchiveOffset {
inline constexpr std::size_t Magic = 0;  // "HA"
inline constexpr std::size_t Count = 2;  // 16 bits
}  // namespace HaArchiveOffset
inline constexpr std::size_t HaArchiveHeaderBytes = 4;

namespace HaEntryOffset {
inline constexpr std::size_t Method = 0;      // high nibble the version, low the method
inline constexpr std::size_t PackedSize = 1;  // 32 bits
inline constexpr std::size_t Size = 5;        // 32 bits
inline constexpr std::size_t Crc = 9;         // 32 bits
inline constexpr std::size_t Time = 13;       // 32 bits, seconds since 1970 (UTC)
inline constexpr std::size_t Path = 17;       // then the name
}  // namespace HaEntryOffset
namespace HaMethod {
inline constexpr std::uint8_t Stored = 0;
inline constexpr std::uint8_t Asc = 1;
inline constexpr std::uint8_t Hsc = 2;
inline constexpr std::uint8_t Directory = 14;
}  // namespace HaMethod
// The machine information of MS-DOS: its type byte, then the attributes.
inline constexpr std::uint8_t HaMachineDos = 1;

bool IsHaHead(std::span<const std::uint8_t> head);

// The entries of the archive; false when it is damaged (an unknown method,
// a name without its end, a header or file running past the end, fewer
// files than the count) or holds more than MaxArchiveEntries entries.
bool ReadHaEntries(std::span<const std::uint8_t> bytes, std::vector<ArchiveEntry>& entries);

}  // namespace calvo
