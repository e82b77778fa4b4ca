// Record bytes for the small catalogues that a test writes by hand: saved
// disks and their file records, packed with the catalogue's own layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/records.h"

namespace calvo {

// A saved 3 1/2 HD disk record without files: its number and its name.
inline DiskRecord SavedDiskRecord(int number, const std::string& name = "A DISK") {
  return DiskRecord{DiskNumberText(number), name, "", "3 1/2 HD", "1457664", "", "", "", ""};
}

// The same packed, with the file records it claims (FirstFile and LastFile
// each stay blank when given 0).
inline std::string SavedDisk(int number, int first = 0, int last = 0, const std::string& name = "A DISK") {
  DiskRecord record = SavedDiskRecord(number, name);
  if (first > 0) record.FirstFile = NumberText(first);
  if (last > 0) record.LastFile = NumberText(last);
  return PackDiskRecord(record);
}

// count file records of one disk, named FILE0.TXT, FILE1.TXT and on.
inline std::string DiskFiles(int count, int diskNumber) {
  std::string bytes;
  for (int i = 0; i < count; ++i)
    bytes += PackFileRecord(FileRecord{"FILE" + std::to_string(i) + ".TXT", NumberText(diskNumber)});
  return bytes;
}

// count file lines STEM0.TXT, STEM1.TXT and on, of 100, 101 ... bytes, as
// a probe gives them.
inline std::vector<std::string> NumberedFileLines(int count, const std::string& stem) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back(
        FileLine(stem + std::to_string(i) + ".TXT", 100u + static_cast<std::uint32_t>(i), 0x2167, 0x7000, 0x20));
  return lines;
}

}  // namespace calvo
