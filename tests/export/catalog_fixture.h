// Small catalogues for the export tests, written with the record layouts.
#pragma once

#include <string>
#include <vector>

#include "catalog/records.h"

namespace calvo {

namespace export_fixture {

// 7 March 1993 at 14:05:08, unless a test needs another.
constexpr std::uint16_t Date = (13 << 9) | (3 << 5) | 7;
// Seconds count in twos in their five bits, so 4 stands for 08 and an odd second cannot be
// written.
constexpr std::uint16_t Time = (14 << 11) | (5 << 5) | 4;

inline std::string Disk(int number, const std::string& name, int first = 0, int last = 0,
                        const std::string& description = "") {
  // A first of 0 leaves both range fields empty, whatever last is, which gives a disk without
  // files.
  return PackDiskRecord({DiskNumberText(number), name, description, "3 1/2 HD", "1457664", "", "",
                         first > 0 ? NumberText(first) : "", first > 0 ? NumberText(last) : ""});
}

inline std::string File(int disk, const std::string& name, std::uint32_t size = 1234, std::uint16_t date = Date,
                        std::uint8_t attributes = 0x20) {
  // The time is the same for all files made here, so tests tell files apart by name, size or date.
  return PackFileRecord({FileLine(name, size, date, Time, attributes), NumberText(disk)});
}

inline std::string Removed() { return PackFileRecord(RemovedFileRecord()); }

inline std::string Joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  return bytes;
}

}  // namespace export_fixture

}  // namespace calvo
