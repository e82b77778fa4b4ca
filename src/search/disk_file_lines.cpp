/*
 * Turns a disk's range of file records into list lines, capping the range before the file is read.
 */
#include "search/disk_file_lines.h"

#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "search/search_scan.h"

namespace calvo {

bool DiskHasFileRecords(std::string_view firstFile, std::string_view lastFile) {
  std::int64_t first = LeadingNumber(firstFile);
  return first > 0 && LeadingNumber(lastFile) - first >= 0;
}

DiskFileLines ReadDiskFileLines(std::string_view base, std::int64_t first, std::int64_t last) {
  DiskFileLines result;
  // An empty range succeeds with asked at 0, without a scanner being made.
  if (first < 1 || last < first) {
    result.ok = true;
    return result;
  }
  result.asked = last - first + 1;
  if (result.asked > DiskFileLinesLimit) {
    result.cut = true;
    // With first 5 and last 20000, asked stays 19996 and reading stops at record 10004.
    last = first + DiskFileLinesLimit - 1;
  }
  RecordScanner scanner(base, CatalogFile::Files);
  bool read = scanner.IsOpen() && scanner.ReadRange(first, last, [&](std::int32_t, std::string_view record) {
    result.lines.push_back(FileMatchText(record));
  });
  if (!read) {
    result.error = scanner.error();
    // Drops lines read before the failure but keeps element 0, so Count() gives 0.
    result.lines.resize(1);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace calvo
