/*
 * Turns short disk descriptions into catalogue files on one side and into expected printout lines
 * on the other. WriteCatalog packs disk and file records in memory, then writes both files at the
 * end. PrintedLines cuts a real printout into lines that can be compared with those of
 * ExpectedHeader and ExpectedBlock, which lay out their text through Columns.
 */
#include "print_fixture.h"

#include <gtest/gtest.h>

#include "catalog/records.h"
#include "fixtures.h"

namespace calvo {

// The packed date counts years from 1980, so 13 gives 1993; the time holds seconds halved, so 4
// gives 08.
std::string TestFileLine(const std::string& name) {
  // 7 March 1993, 14:05:08, archive.
  return FileLine(name, 100, static_cast<std::uint16_t>((13 << 9) | (3 << 5) | 7),
                  static_cast<std::uint16_t>((14 << 11) | (5 << 5) | 4), 32);
}

std::string DiskRecordBytes(const TestDisk& disk, const std::string& firstFile, const std::string& lastFile) {
  DiskRecord record{DiskNumberText(disk.number),
                    disk.name,
                    disk.description,
                    disk.type,
                    disk.freeSpace,
                    disk.setPart,
                    disk.setTotal,
                    firstFile,
                    lastFile};
  return PackDiskRecord(record);
}

void WriteCatalog(const std::string& base, const std::vector<TestDisk>& disks) {
  std::string dsk, fil;
  int nextFile = 1;
  for (const TestDisk& disk : disks) {
    std::string first, last;
    if (!disk.files.empty()) {
      // File records are numbered from 1 across all disks: after a disk with two files, the next
      // one with two gets 3 and 4. A disk without files keeps both fields empty.
      first = NumberText(nextFile);
      last = NumberText(nextFile + static_cast<int>(disk.files.size()) - 1);
    }
    for (const std::string& file : disk.files) {
      // A removed record still uses up a number, so later ranges stay right.
      fil += file == "DELETED" ? PackFileRecord(RemovedFileRecord())
                               : PackFileRecord({TestFileLine(file), NumberText(disk.number)});
      ++nextFile;
    }
    auto at = static_cast<std::size_t>(disk.number - 1) * DiskRecordLength;
    // Growing only when needed lets disks come in any order; a later, lower number fills its gap.
    if (dsk.size() < at + DiskRecordLength) dsk.resize(at + DiskRecordLength, '\0');
    dsk.replace(at, DiskRecordLength, DiskRecordBytes(disk, first, last));
  }
  WriteWholeFile(base + ".DSK", dsk);
  WriteWholeFile(base + ".FIL", fil);
}

std::vector<std::string> PrintedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) {
      ADD_FAILURE() << "printout does not end with CR LF: ..." << bytes.substr(from);
      break;
    }
    std::string line = bytes.substr(from, end - from);
    // Catches "\r\r\n", for example, where the first CR stays in the line.
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
      ADD_FAILURE() << "bare line end in: " << line;
    lines.push_back(line);
    from = end + 2;
  }
  return lines;
}

std::string Columns(const std::vector<At>& parts) {
  std::string line;
  for (const At& part : parts) {
    // Columns count from 1, so text at 10 allows at most 9 characters before it; the resize would
    // cut off a longer line.
    EXPECT_LE(line.size(), static_cast<std::size_t>(part.column - 1)) << part.text;
    line.resize(static_cast<std::size_t>(part.column - 1), ' ');
    line += part.text;
  }
  return line;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

std::vector<std::string> ExpectedHeader(const std::string& base, int page, bool fileTitles) {
  // Right-aligned to column 79: "PAGE # 1" starts at 72, "PAGE # 10" at 71.
  std::string pageText = "PAGE # " + std::to_string(page);
  std::vector<std::string> header = {
      Repeat('=', 79),
      Columns({{1, "PRINT FILE: " + base}, {34, "CALVORENTHE"}, {80 - static_cast<int>(pageText.size()), pageText}}),
      Repeat('=', 79)};
  if (fileTitles) {
    header.push_back(
        Columns({{4, "FILENAME"}, {28, "SIZE"}, {41, "DATE"}, {55, "TIME"}, {64, "ATTRIB"}, {73, "DISK #"}}));
  } else {
    header.push_back(Columns({{1, "DISK #"}, {10, "DISK NAME & DESCRIPTION"}, {55, "DISK TYPE"}, {70, "FREESPACE"}}));
  }
  header.push_back(Repeat('-', 79));
  return header;
}

std::vector<std::string> ExpectedBlock(const TestDisk& disk) {
  std::string setText;
  // Without a set the text is empty, yet Columns still pads that line with blanks to column 54.
  if (!disk.setPart.empty() && disk.setPart != "0")
    setText = "DISK# " + disk.setPart + " TO " + FitField(disk.setTotal, 3);
  return {Columns({{1, DiskNumberText(disk.number)},
                   {10, FitField(disk.name, 40)},
                   {55, FitField(disk.type, 9)},
                   {70, FitField(disk.freeSpace, 8)}}),
          Columns({{10, FitField(disk.description, 40)}, {55, setText}}), Repeat('-', 79)};
}

}  // namespace calvo
