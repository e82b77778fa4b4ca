// The export as CSV (RFC 4180): a header row, then one row per file line
// with its disk's fields repeated in front, and one row with empty file
// fields for a disk without file lines. Rows end in CR LF. Columns are only
// ever added at the end: after the file's own, the archive a member came
// from (empty for other lines), then the columns the sidecar gives
// (export/sum_columns.h): the file's path and hashes, then the disk's.
#pragma once

#include <string>
#include <string_view>

#include "export/catalog_walk.h"
#include "export/file_line_fields.h"
#include "text/text_output.h"

namespace calvo {

// One field: as it is, or in double quotes with its quotes doubled when it
// holds a comma, a double quote, a CR or an LF.
void AppendCsvField(std::string& out, std::string_view text);

// The header row's column names, in order.
extern const char* const CsvHeader;

class CsvRows : public CatalogVisitor {
 public:
  explicit CsvRows(TextOutput& out);
  void Sums(const CatalogSums& sums) override { sums_ = &sums; }
  void BeginDisk(std::int32_t number, std::string_view diskRecord) override;
  void FileLineAt(std::int32_t record, std::string_view fileEntry) override;
  void FileLine(std::string_view fileEntry) override { FileLineAt(0, fileEntry); }
  void EndDisk() override;

 private:
  void PutField(std::string_view cp437, bool last = false);
  void AppendDiskSums(std::string& out) const;
  TextOutput& out_;
  std::string diskFields_;  // the disk's columns, converted, with a comma after
  std::string diskSums_;    // the sidecar's disk columns, each with a comma before
  const CatalogSums* sums_ = nullptr;
  std::int32_t diskNumber_ = 0;
  std::string scratch_;
  bool hadFiles_ = false;
  MemberArchive archive_;
};

}  // namespace calvo
