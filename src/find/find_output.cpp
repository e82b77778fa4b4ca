/*
 * Turns each FoundFile into one line of text, CSV or JSON at the end of the TextOutput's string.
 * CSV and JSON both draw their fields from EachColumn, so a column added to the export tables with
 * a find name appears in both; the text form is laid out by hand in Text. The writer's two scratch
 * strings are reused from field to field and line to line.
 */
#include "find/find_output.h"

#include "catalog/record_layout.h"
#include "export/csv_rows.h"
#include "export/export_columns.h"
#include "export/file_line_fields.h"
#include "export/json_lines.h"
#include "text/cp437.h"

namespace calvo {

namespace {

// Each column of export/export_columns.h that --find writes, in its
// order (the disk's, the file's, the disk's sidecar values), with its
// value for the file.
template <typename Put>
void EachColumn(const FoundFile& file, std::string& scratch, Put put) {
  // Each value is handed to put before the next column reuses scratch, so put must finish with a
  // value before it returns.
  const FileRow row{SplitFileLine(file.fileEntry), file.archive, file.sums};
  for (const DiskColumn& column : DiskColumns())
    if (!column.find.name.empty()) put(column.find, column.value(file.disk, scratch));
  for (const FileColumn& column : FileColumns())
    if (!column.find.name.empty()) put(column.find, column.value(row, scratch));
  for (const DiskColumn& column : DiskSumColumns())
    if (!column.find.name.empty()) put(column.find, column.value(file.disk, scratch));
}

// Where the disk is, as its notes say: "box 3, shelf B, position 12".
std::string WhereKept(const DiskNote& note) {
  // Empty fields are skipped along with their comma: a note with only a shelf gives "shelf B", and
  // one with none of the three gives an empty string.
  std::string where;
  for (const auto& [word, value] : {std::pair<const char*, const std::string*>{"box ", &note.box},
                                    {"shelf ", &note.shelf},
                                    {"position ", &note.position}}) {
    if (value->empty()) continue;
    if (!where.empty()) where += ", ";
    where += word + Cp437ToUtf8(*value);
  }
  return where;
}

}  // namespace

FindWriter::FindWriter(FindFormat format, TextOutput& out) : format_(format), out_(out) {
  // Written on construction, so a search that finds nothing still gives the header row.
  if (format_ == FindFormat::Csv) out_.text() += ColumnNames(&DiskColumn::find, &FileColumn::find) + "\r\n";
}

void FindWriter::Write(const FoundFile& file) {
  switch (format_) {
    case FindFormat::Text:
      Text(file);
      break;
    case FindFormat::Csv:
      Csv(file);
      break;
    case FindFormat::Json:
      Json(file);
      break;
  }
  out_.Written();
}

void FindWriter::Text(const FoundFile& file) {
  std::string& out = out_.text();
  AppendUtf8(out, file.fileEntry);
  out += "  ";
  AppendUtf8(out, RecordField(file.disk.record, DiskRecordOffset::DiskNo));
  out += "  ";
  AppendUtf8Trimmed(out, TrimmedBlanks(RecordField(file.disk.record, DiskRecordOffset::DiskName)));
  std::string_view description = TrimmedBlanks(RecordField(file.disk.record, DiskRecordOffset::Description));
  if (!description.empty()) {
    out += " - ";
    AppendUtf8Trimmed(out, description);
  }
  if (file.member) {
    out += "  (in ";
    AppendUtf8(out, file.archive);
    out += ')';
  }
  // The sidecar's: where on the disk the file is, and where the disk is.
  if (file.sums != nullptr) out += "  " + FilePath(*file.sums);
  // A note may hold none of the three places, and then no empty brackets are written.
  if (file.disk.note != nullptr && !WhereKept(*file.disk.note).empty()) out += "  [" + WhereKept(*file.disk.note) + "]";
  out += '\n';
}

void FindWriter::Csv(const FoundFile& file) {
  std::string& out = out_.text();
  bool first = true;
  // EachColumn passes on empty values too, which keeps the fields of a row under their header
  // names.
  EachColumn(file, scratch_, [&](const FindColumn& column, const ColumnValue& value) {
    if (!first) out += ',';
    first = false;
    AppendCsvValue(out, column.csv, value, file.member, text_);
  });
  out += "\r\n";
}

void FindWriter::Json(const FoundFile& file) {
  std::string& out = out_.text();
  bool first = true;
  out += '{';
  EachColumn(file, scratch_, [&](const FindColumn& column, const ColumnValue& value) {
    AppendJsonValue(out, first, column.name, column.json, value, text_);
  });
  out += "}\n";
}

}  // namespace calvo
