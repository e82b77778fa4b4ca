// What the sidecar (catalog/catalog_sums.h) adds to each exported row: the
// file's path and hashes, the disk's hashes, its collector's notes and
// what it was identified as. Each a text in UTF-8, empty when not known
// (a catalogue without a sidecar, a disk catalogued before it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog_sums.h"

namespace calvo {

constexpr std::size_t FileSumColumnCount = 3;
constexpr std::size_t DiskSumColumnCount = 19;
// The names, as CSV header columns, JSON keys and SQLite columns.
extern const std::array<const char*, FileSumColumnCount> FileSumColumns;
extern const std::array<const char*, DiskSumColumnCount> DiskSumColumns;

using FileSumValues = std::array<std::string, FileSumColumnCount>;
using DiskSumValues = std::array<std::string, DiskSumColumnCount>;

// path ("\GAMES\DOOM\DOOM.WAD"), crc32, sha1 of file record 'record'
// (its line 'fileEntry') of disk 'disk'.
FileSumValues FileSumsOf(const CatalogSums& sums, std::int32_t record, std::string_view fileEntry, std::int32_t disk);
DiskSumValues DiskSumsOf(const CatalogSums& sums, std::int32_t disk);

// "\GAMES\DOOM\DOOM.WAD" for the file's sums, in UTF-8.
std::string FilePath(const FileSums& file);

}  // namespace calvo
