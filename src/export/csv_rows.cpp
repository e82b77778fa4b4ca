#include "export/csv_rows.h"

#include "export/export_columns.h"
#include "export/file_line_fields.h"

namespace calvo {

// Made the first time it is wanted, not at every start of the program.
const std::string& CsvHeader() {
  static const std::string header = ColumnNames(&DiskColumn::csv, &FileColumn::csv) + "\r\n";
  return header;
}

void AppendCsvField(std::string& out, std::string_view text) {
  // A plain loop: find_first_of looks each character up in the set, and
  // every field of a million rows comes through here.
  bool plain = true;
  for (char c : text) plain = plain && c != ',' && c != '"' && c != '\r' && c != '\n';
  if (plain) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCsvValue(std::string& out, ExportForm form, const ColumnValue& value, bool member, std::string& scratch) {
  scratch.clear();
  AppendColumnText(scratch, form, value, member);
  AppendCsvField(out, scratch);
}

CsvRows::CsvRows(TextOutput& out) : out_(out) {
  out_.text() += CsvHeader();
  out_.Written();
}

// The disk's columns are converted once, for all its rows.
void CsvRows::BeginDisk(std::int32_t number, std::string_view diskRecord) {
  const DiskRow disk = DiskRowOf(number, diskRecord, sums_);
  diskFields_.clear();
  for (const DiskColumn& column : DiskColumns()) {
    if (column.csv.name.empty()) continue;
    AppendCsvValue(diskFields_, column.csv.form, column.value(disk, value_), false, text_);
    diskFields_ += ',';
  }
  diskSums_.clear();
  for (const DiskColumn& column : DiskSumColumns()) {
    if (column.csv.name.empty()) continue;
    diskSums_ += ',';
    AppendCsvValue(diskSums_, column.csv.form, column.value(disk, value_), false, text_);
  }
  hadFiles_ = false;
  archive_.Reset();
  diskNumber_ = number;
}

void CsvRows::Row(const FileRow& file) {
  std::string& out = out_.text();
  out += diskFields_;
  bool first = true;
  for (const FileColumn& column : FileColumns()) {
    if (column.csv.name.empty()) continue;
    if (!first) out += ',';
    first = false;
    AppendCsvValue(out, column.csv.form, column.value(file, value_), file.line.member, text_);
  }
  out += diskSums_;
  out += "\r\n";
  out_.Written();
}

void CsvRows::FileLineAt(std::int32_t record, std::string_view fileEntry) {
  FileRow file{SplitFileLine(fileEntry), archive_.Next(fileEntry)};
  if (sums_ != nullptr) file.sums = sums_->FileOf(record, fileEntry, diskNumber_);
  Row(file);
  hadFiles_ = true;
}

// A disk without file lines: one row, its file columns empty.
void CsvRows::EndDisk() {
  if (!hadFiles_) Row(FileRow{});
}

}  // namespace calvo
