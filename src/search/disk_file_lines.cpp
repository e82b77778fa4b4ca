#include "search/disk_file_lines.h"

#include <algorithm>

#include "catalog/catalog_files.h"
#include "catalog/records.h"
#include "search/search_scan.h"

namespace {

// Records read in one call: a few hundred kilobytes at a time.
constexpr std::int32_t RecordsPerRead = 4096;

}  // namespace

bool DiskHasFileRecords(std::string_view firstFile, std::string_view lastFile) {
  std::int64_t first = LeadingNumber(firstFile);
  return first > 0 && LeadingNumber(lastFile) - first >= 0;
}

DiskFileLines ReadDiskFileLines(std::string_view base, std::int64_t first, std::int64_t last) {
  DiskFileLines result;
  if (first < 1 || last < first) {
    result.ok = true;
    return result;
  }
  result.asked = last - first + 1;
  if (result.asked > DiskFileLinesLimit) {
    result.cut = true;
    last = first + DiskFileLinesLimit - 1;
  }
  CatalogRead<std::int64_t> length = CatalogFileLength(base, CatalogFile::Files);
  if (!length.ok()) {
    result.error = length.error.empty() ? CatalogFileName(base, CatalogFile::Files) + ": missing" : length.error;
    return result;
  }
  const std::int64_t held = RoundedRecordCount(length.value, FileRecordLength);
  const std::int64_t end = std::min(last, held);
  for (std::int64_t n = first; n <= end; n += RecordsPerRead) {
    const std::int64_t to = std::min(end, n + RecordsPerRead - 1);
    CatalogRead<std::vector<std::string>> records = ReadRecordTexts(
        base, CatalogFile::Files, static_cast<std::int32_t>(n), static_cast<std::int32_t>(to));
    if (records.outcome == ReadOutcome::NoRecord) break;  // the file got shorter
    if (!records.ok()) {
      result.error = records.error;
      result.lines.resize(1);
      return result;
    }
    for (const std::string& record : records.value) result.lines.push_back(FileMatchText(record));
    if (static_cast<std::int64_t>(records.value.size()) < to - n + 1) break;
  }
  result.ok = true;
  return result;
}
