// Small catalogues written byte for byte, and the listings' bytes read
// back as lines, for the printing tests.
#pragma once

#include <string>
#include <vector>

namespace calvo {

struct TestDisk {
  int number = 0;
  std::string name;
  std::string description;
  std::string setPart;
  std::string setTotal;
  // File names; each becomes a file line of 100 bytes, 03-07-1993 14:05:08,
  // archive. "DELETED" stands for a removed file record in the range.
  std::vector<std::string> files;
  std::string type = "3 1/2 HD";
  std::string freeSpace = "1457664";
};

// Writes <base>.DSK and <base>.FIL in the current directory: each disk at
// its record number (gaps zero bytes), its file records appended in order.
void WriteCatalog(const std::string& base, const std::vector<TestDisk>& disks);
// The whole record as stored for a disk (FirstFile/LastFile as given).
std::string DiskRecordBytes(const TestDisk& disk, const std::string& firstFile = "", const std::string& lastFile = "");
// The 67-character file line the catalogue stores for one test file.
std::string TestFileLine(const std::string& name);

// The bytes split at CR LF; a bare LF or a missing last line end fails the
// test that reads them.
std::vector<std::string> PrintedLines(const std::string& bytes);

// Texts placed at printer columns, blanks between: {{1, "DISK #"}, {10, ...}}.
struct At {
  int column;
  std::string text;
};
std::string Columns(const std::vector<At>& parts);

std::string Repeat(char c, int n);
// The page header exactly as printed (five lines).
std::vector<std::string> ExpectedHeader(const std::string& base, int page, bool fileTitles);
// The three lines of a disk block.
std::vector<std::string> ExpectedBlock(const TestDisk& disk);

}  // namespace calvo
