// The export as CSV (RFC 4180): a header row, then one row per file line
// with its disk's fields repeated in front, and one row with empty file
// fields for a disk without file lines. Rows end in CR LF. The columns are
// those of export/export_columns.h, in its order: the disk's, the file's,
// the archive a member came from (empty for other lines), then what the
// sidecar gives: the file's path and hashes, then the disk's. Columns are
// only ever added at the end.
#pragma once

#include <string>
#include <string_view>

#include "export/catalog_walk.h"
#include "export/export_columns.h"
#include "export/file_line_fields.h"
#include "text/text_output.h"

namespace calvo {

// One field: as it is, or in double quotes with its quotes doubled when it
// holds a comma, a double quote, a CR or an LF.
void AppendCsvField(std::string& out, std::string_view text);

// A column's value as one field (nothing for a value not known), in its
// form (export/export_columns.h); scratch is the writer's to reuse.
void AppendCsvValue(std::string& out, ExportForm form, const ColumnValue& value, bool member, std::string& scratch);

// The header row, CR LF included.
const std::string& CsvHeader();

class CsvRows : public CatalogVisitor {
 public:
  explicit CsvRows(TextOutput& out);
  void Sums(const CatalogSums& sums) override { sums_ = &sums; }
  void BeginDisk(std::int32_t number, std::string_view diskRecord) override;
  void FileLineAt(std::int32_t record, std::string_view fileEntry) override;
  void FileLine(std::string_view fileEntry) override { FileLineAt(0, fileEntry); }
  void EndDisk() override;

 private:
  void Row(const FileRow& file);
  TextOutput& out_;
  std::string diskFields_;  // the disk's columns, converted, with a comma after
  std::string diskSums_;    // the sidecar's disk columns, each with a comma before
  const CatalogSums* sums_ = nullptr;
  std::int32_t diskNumber_ = 0;
  std::string value_, text_;
  bool hadFiles_ = false;
  MemberArchive archive_;
};

}  // namespace calvo
