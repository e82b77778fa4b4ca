// The columns every writer of the catalogue's rows puts out, each listed
// once: where its value comes from, and for each writer its name (none:
// not in that output) and the form it writes the value in. The writers
// are --export's CSV (csv_rows.h), JSON lines (json_lines.h) and SQLite
// (sqlite_export.h), and --find's CSV and JSON (find/find_output.h); each
// goes through the tables in order, so its header, its keys, its CREATE
// TABLE and its bind indices all come from here, and a new field is one
// row (and the function that reads it) in export_columns.cpp.
//
// A row is a disk and one of its file lines. Its columns come in three
// tables, in this order: the disk record's (DiskColumns), the file line's
// with the file's sidecar values (FileColumns: name ... archive, then
// path, crc32, sha1), then the disk's sidecar values (DiskSumColumns). The
// JSON export gives the disk's sidecar values in objects of their own
// ("image", "source", "note", "match"), not as these columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/catalog_sums.h"
#include "export/file_line_fields.h"

namespace calvo {

// A catalogued disk: its record and what the sidecar holds of it.
struct DiskRow {
  std::int32_t number = 0;
  std::string_view record;         // the 122 bytes, as stored
  const DiskSums* sums = nullptr;  // null where the sidecar holds nothing of it
  const DiskNote* note = nullptr;
  const DiskMatch* match = nullptr;  // only a match with a title
};

// sums may be null (no sidecar).
DiskRow DiskRowOf(std::int32_t number, std::string_view record, const CatalogSums* sums);

// One file line of the disk. An empty one stands for "no file line": the
// row a disk without files has.
struct FileRow {
  FileLineFields line;
  std::string_view archive;        // the archive a member came from (MemberArchive)
  const FileSums* sums = nullptr;  // null where the sidecar holds nothing of it
};

// A column's value in one row: a text of the records in code page 437, or
// one of the sidecar's, in UTF-8 already. A value not known (no sidecar
// record, the archive of a line that is no member) is an empty CSV field,
// NULL in SQLite, and in JSON no key (null for TrimmedOrNull).
struct ColumnValue {
  std::string_view text;
  bool utf8 = false;
  bool known = true;
};

// How a writer puts a value. A record's text becomes UTF-8 glyph by glyph
// (text/cp437.h); the first three say what is left out of it first. A
// sidecar's text is written as it is (SQLite's Number makes its digits an
// INTEGER).
enum class ExportForm : std::uint8_t {
  AsStored,       // every byte, blanks and zero bytes included
  Unpadded,       // blanks and zero bytes at the end left out: a record field's padding
  Trimmed,        // blanks at the start left out too; SQLite writes every text so
  TrimmedOrNull,  // Trimmed; a value not known is null in JSON, not a key left out
  IsoDate,        // mm-dd-yyyy as yyyy-mm-dd (as it is in any other form), then Trimmed
  Marked,         // AsStored, with ArchiveMemberMark after the letters of a member's line
  Number,         // digits: CSV as they are, JSON a number or null (none), SQLite an
                  // INTEGER, NULL where blank, Trimmed TEXT where not all digits
  Flag,           // "1" or "0": so in CSV and SQLite, true or false in JSON
  TrueOnly,       // Flag; in JSON "true", and no key at all for "0"
};

// A column in one writer: no name where it is not in that output.
struct WriterColumn {
  std::string_view name;
  ExportForm form = ExportForm::AsStored;
};

// An SQLite column: its declaration in CREATE TABLE ("name TEXT"), whose
// first word is its name; nullptr where it is not in that table.
struct SqliteColumn {
  const char* declaration = nullptr;
  ExportForm form = ExportForm::Trimmed;
};

// --find writes the same names in CSV and in JSON, each in its own form.
struct FindColumn {
  std::string_view name;
  ExportForm csv = ExportForm::AsStored;
  ExportForm json = ExportForm::AsStored;
};

// A field of the disk: where its value comes from (the text may be left
// in scratch), then its name and form in each writer.
struct DiskColumn {
  ColumnValue (*value)(const DiskRow& disk, std::string& scratch);
  WriterColumn csv;    // --export, CSV
  WriterColumn json;   // --export, JSON lines: the disk's object
  SqliteColumn disks;  // --export, SQLite: table disks
  SqliteColumn files;  // --export, SQLite: table files (the disk of each line)
  FindColumn find;     // --find, CSV and JSON
};

// A field of the file line, the same way.
struct FileColumn {
  ColumnValue (*value)(const FileRow& file, std::string& scratch);
  WriterColumn csv;
  WriterColumn json;  // an object in the disk's "files"
  SqliteColumn files;
  FindColumn find;
};

std::span<const DiskColumn> DiskColumns();
std::span<const FileColumn> FileColumns();
std::span<const DiskColumn> DiskSumColumns();

// The names of one writer's columns (its slot of each table) in order,
// joined by commas: its CSV header.
template <typename Slot>
std::string ColumnNames(Slot DiskColumn::*disk, Slot FileColumn::*file) {
  std::string names;
  auto add = [&](std::string_view name) {
    if (name.empty()) return;
    if (!names.empty()) names += ',';
    names += name;
  };
  for (const DiskColumn& column : DiskColumns()) add((column.*disk).name);
  for (const FileColumn& column : FileColumns()) add((column.*file).name);
  for (const DiskColumn& column : DiskSumColumns()) add((column.*disk).name);
  return names;
}

// The value as a writer's text, in UTF-8, appended to out: the form's
// trimming of a record's text (or a sidecar's text as it is), the date
// turned about, the member's mark. A value not known appends nothing.
void AppendColumnText(std::string& out, ExportForm form, const ColumnValue& value, bool member = false);

// "\GAMES\DOOM\DOOM.WAD" for the file's sums, in UTF-8.
std::string FilePath(const FileSums& file);

}  // namespace calvo
