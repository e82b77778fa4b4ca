#include "export/export_columns.h"

#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "text/cp437.h"

namespace calvo {

namespace {

ColumnValue Utf8(std::string_view text) { return {text, true}; }
constexpr ColumnValue NotKnown{{}, true, false};

// The disk record's fields.
ColumnValue DiskNumber(const DiskRow& d, std::string& s) { return {s = std::to_string(d.number)}; }
ColumnValue DiskName(const DiskRow& d, std::string&) { return {RecordField(d.record, DiskRecordOffset::DiskName)}; }
ColumnValue DiskDescription(const DiskRow& d, std::string&) {
  return {RecordField(d.record, DiskRecordOffset::Description)};
}
ColumnValue DiskType(const DiskRow& d, std::string&) { return {RecordField(d.record, DiskRecordOffset::DiskType)}; }
ColumnValue FreeSpace(const DiskRow& d, std::string&) { return {RecordField(d.record, DiskRecordOffset::FreeSpace)}; }
ColumnValue SetPart(const DiskRow& d, std::string&) { return {RecordField(d.record, DiskRecordOffset::SetPart)}; }
ColumnValue SetTotal(const DiskRow& d, std::string&) { return {RecordField(d.record, DiskRecordOffset::SetTotal)}; }

// The file line's fields, then the file's sidecar values.
ColumnValue FileName(const FileRow& f, std::string&) { return {f.line.name}; }
ColumnValue Extension(const FileRow& f, std::string&) {
  const std::size_t dot = f.line.name.find('.');
  return {dot == std::string_view::npos ? std::string_view{} : f.line.name.substr(dot + 1)};
}
ColumnValue Size(const FileRow& f, std::string&) { return {f.line.size}; }
ColumnValue Date(const FileRow& f, std::string&) { return {f.line.date}; }
ColumnValue Time(const FileRow& f, std::string&) { return {f.line.time}; }
ColumnValue Letters(const FileRow& f, std::string& s) {
  char buffer[6];
  return {s = PresentLetters(f.line.attributes, buffer)};
}
ColumnValue Member(const FileRow& f, std::string&) { return {f.line.member ? "1" : "0"}; }
ColumnValue Archive(const FileRow& f, std::string&) { return {f.archive, false, f.line.member}; }
ColumnValue Path(const FileRow& f, std::string& s) { return f.sums ? Utf8(s = FilePath(*f.sums)) : NotKnown; }
ColumnValue Crc32(const FileRow& f, std::string&) { return f.sums ? Utf8(f.sums->crc32) : NotKnown; }
// An archive's member has the CRC its archive stores and no SHA-1.
ColumnValue Sha1(const FileRow& f, std::string&) {
  return f.sums && !f.sums->sha1.empty() ? Utf8(f.sums->sha1) : NotKnown;
}

// The disk's sidecar values: its hashes (a size and a count only for a
// disk whose sectors were hashed), the collector's notes, what it was
// identified as.
ColumnValue Hash(const DiskRow& d, Digests DiskSums::*digests, std::string Digests::*hash) {
  return d.sums ? Utf8((d.sums->*digests).*hash) : NotKnown;
}
ColumnValue DiskSize(const DiskRow& d, std::string& s) {
  return d.sums && d.sums->raw.Known() ? Utf8(s = std::to_string(d.sums->raw.size)) : NotKnown;
}
ColumnValue DiskCrc32(const DiskRow& d, std::string&) { return Hash(d, &DiskSums::raw, &Digests::crc32); }
ColumnValue DiskMd5(const DiskRow& d, std::string&) { return Hash(d, &DiskSums::raw, &Digests::md5); }
ColumnValue DiskSha1(const DiskRow& d, std::string&) { return Hash(d, &DiskSums::raw, &Digests::sha1); }
ColumnValue SourceKind(const DiskRow& d, std::string&) { return d.sums ? Utf8(d.sums->sourceKind) : NotKnown; }
ColumnValue SourceCrc32(const DiskRow& d, std::string&) { return Hash(d, &DiskSums::source, &Digests::crc32); }
ColumnValue SourceMd5(const DiskRow& d, std::string&) { return Hash(d, &DiskSums::source, &Digests::md5); }
ColumnValue SourceSha1(const DiskRow& d, std::string&) { return Hash(d, &DiskSums::source, &Digests::sha1); }
ColumnValue BadSectors(const DiskRow& d, std::string& s) {
  return d.sums && d.sums->raw.Known() ? Utf8(s = std::to_string(d.sums->badSectors)) : NotKnown;
}
ColumnValue Noted(const DiskRow& d, std::string DiskNote::*field, std::string& s) {
  return d.note ? Utf8(s = Cp437ToUtf8(d.note->*field)) : NotKnown;
}
ColumnValue Box(const DiskRow& d, std::string& s) { return Noted(d, &DiskNote::box, s); }
ColumnValue Shelf(const DiskRow& d, std::string& s) { return Noted(d, &DiskNote::shelf, s); }
ColumnValue Position(const DiskRow& d, std::string& s) { return Noted(d, &DiskNote::position, s); }
ColumnValue Condition(const DiskRow& d, std::string& s) { return Noted(d, &DiskNote::condition, s); }
ColumnValue LabelText(const DiskRow& d, std::string& s) { return Noted(d, &DiskNote::label, s); }
ColumnValue Note(const DiskRow& d, std::string& s) { return Noted(d, &DiskNote::text, s); }
ColumnValue Matched(const DiskRow& d, std::string DiskMatch::*field, std::string& s) {
  return d.match ? Utf8(s = Cp437ToUtf8(d.match->*field)) : NotKnown;
}
ColumnValue Title(const DiskRow& d, std::string& s) { return Matched(d, &DiskMatch::title, s); }
ColumnValue Year(const DiskRow& d, std::string& s) { return Matched(d, &DiskMatch::year, s); }
ColumnValue Publisher(const DiskRow& d, std::string& s) { return Matched(d, &DiskMatch::publisher, s); }
ColumnValue Dump(const DiskRow& d, std::string&) {
  return d.match ? Utf8(d.match->badDump ? "bad" : "good") : NotKnown;
}

using enum ExportForm;

// The tables. A row is one field: the function its value comes from, then
// its name and form in each writer ({} where it is not in that output):
//   DiskColumn: --export CSV, JSON, SQLite disks, SQLite files, --find
//   FileColumn: --export CSV, JSON, SQLite files, --find
// with --find's as {name, CSV form, JSON form}. The forms differ where the
// writers always have: SQLite writes every text Trimmed and --find the
// disk's fields and the file's name, while the CSV and JSON exports keep a
// line's fields as stored and drop only a record field's padding.
constexpr DiskColumn DiskTable[] = {
    {DiskNumber,
     {"disk_number", Number},
     {"number", Number},
     {"number INTEGER PRIMARY KEY", Number},
     {"disk INTEGER NOT NULL REFERENCES disks(number)", Number},
     {"disk_number", Number, Number}},
    {DiskName, {"disk_name", Unpadded}, {"name", Unpadded}, {"name TEXT"}, {}, {"disk_name", Trimmed, Trimmed}},
    {DiskDescription,
     {"description", Unpadded},
     {"description", Unpadded},
     {"description TEXT"},
     {},
     {"description", Trimmed, Trimmed}},
    {DiskType, {"disk_type", Unpadded}, {"type", Unpadded}, {"type TEXT"}, {}, {}},
    {FreeSpace, {"free_space", Unpadded}, {"free_space", Unpadded}, {"free_space INTEGER", Number}, {}, {}},
    {SetPart, {"set_part", Unpadded}, {"set_part", Unpadded}, {"set_part INTEGER", Number}, {}, {}},
    {SetTotal, {"set_total", Unpadded}, {"set_total", Unpadded}, {"set_total INTEGER", Number}, {}, {}},
};

constexpr FileColumn FileTable[] = {
    {FileName, {"file_name"}, {"name"}, {"name TEXT"}, {"file_name", Trimmed, Trimmed}},
    {Extension, {}, {}, {"extension TEXT"}, {}},
    {Size, {"size", Number}, {"size", Number}, {"size INTEGER", Number}, {"size", Number, Number}},
    {Date, {"date"}, {"date"}, {"date TEXT", IsoDate}, {"date", AsStored, Trimmed}},
    {Time, {"time"}, {"time"}, {"time TEXT"}, {"time", AsStored, Trimmed}},
    {Letters, {"attributes", Marked}, {"attributes"}, {"attributes TEXT"}, {"attributes", AsStored, Trimmed}},
    {Member, {}, {"member", TrueOnly}, {"member INTEGER", Flag}, {"member", Flag, Flag}},
    {Archive, {"archive"}, {"archive"}, {"archive TEXT"}, {"archive", AsStored, TrimmedOrNull}},
    {Path, {"path"}, {"path"}, {"path TEXT"}, {"path"}},
    {Crc32, {"crc32"}, {"crc32"}, {"crc32 TEXT"}, {"crc32"}},
    {Sha1, {"sha1"}, {"sha1"}, {"sha1 TEXT"}, {"sha1"}},
};

constexpr DiskColumn DiskSumTable[] = {
    {DiskSize, {"disk_size"}, {}, {"disk_size INTEGER", Number}, {}, {}},
    {DiskCrc32, {"disk_crc32"}, {}, {"disk_crc32 TEXT"}, {}, {}},
    {DiskMd5, {"disk_md5"}, {}, {"disk_md5 TEXT"}, {}, {}},
    {DiskSha1, {"disk_sha1"}, {}, {"disk_sha1 TEXT"}, {}, {}},
    {SourceKind, {"source_kind"}, {}, {"source_kind TEXT"}, {}, {}},
    {SourceCrc32, {"source_crc32"}, {}, {"source_crc32 TEXT"}, {}, {}},
    {SourceMd5, {"source_md5"}, {}, {"source_md5 TEXT"}, {}, {}},
    {SourceSha1, {"source_sha1"}, {}, {"source_sha1 TEXT"}, {}, {}},
    {BadSectors, {"bad_sectors"}, {}, {"bad_sectors INTEGER", Number}, {}, {}},
    {Box, {"box"}, {}, {"box TEXT"}, {}, {"box"}},
    {Shelf, {"shelf"}, {}, {"shelf TEXT"}, {}, {"shelf"}},
    {Position, {"position"}, {}, {"position TEXT"}, {}, {"position"}},
    {Condition, {"condition"}, {}, {"condition TEXT"}, {}, {}},
    {LabelText, {"label_text"}, {}, {"label_text TEXT"}, {}, {}},
    {Note, {"note"}, {}, {"note TEXT"}, {}, {"note"}},
    {Title, {"title"}, {}, {"title TEXT"}, {}, {}},
    {Year, {"year"}, {}, {"year TEXT"}, {}, {}},
    {Publisher, {"publisher"}, {}, {"publisher TEXT"}, {}, {}},
    {Dump, {"dump"}, {}, {"dump TEXT"}, {}, {}},
};

// mm-dd-yyyy as yyyy-mm-dd; as it is when it is not that form.
std::string AsIsoDate(std::string_view date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return std::string(date);
  return std::string(date.substr(6, 4)) + "-" + std::string(date.substr(0, 2)) + "-" + std::string(date.substr(3, 2));
}

}  // namespace

std::span<const DiskColumn> DiskColumns() { return DiskTable; }
std::span<const FileColumn> FileColumns() { return FileTable; }
std::span<const DiskColumn> DiskSumColumns() { return DiskSumTable; }

DiskRow DiskRowOf(std::int32_t number, std::string_view record, const CatalogSums* sums) {
  DiskRow row{number, record};
  if (sums == nullptr) return row;
  if (const auto found = sums->disks.find(number); found != sums->disks.end()) row.sums = &found->second;
  if (const auto found = sums->notes.find(number); found != sums->notes.end()) row.note = &found->second;
  if (const auto found = sums->matches.find(number); found != sums->matches.end() && !found->second.title.empty())
    row.match = &found->second;
  return row;
}

void AppendColumnText(std::string& out, ExportForm form, const ColumnValue& value, bool member) {
  if (!value.known) return;
  if (value.utf8) {
    out += value.text;
    return;
  }
  switch (form) {
    case Unpadded:
      AppendUtf8Trimmed(out, value.text);
      break;
    case Trimmed:
    case TrimmedOrNull:
      AppendUtf8Trimmed(out, TrimmedBlanks(value.text));
      break;
    case IsoDate:
      AppendUtf8Trimmed(out, TrimmedBlanks(AsIsoDate(value.text)));
      break;
    case Marked:
      AppendUtf8(out, value.text);
      if (member) out += ArchiveMemberMark;
      break;
    case AsStored:
    case Number:
    case Flag:
    case TrueOnly:
      AppendUtf8(out, value.text);
      break;
  }
}

std::string FilePath(const FileSums& file) { return Cp437ToUtf8(file.folder + "\\" + file.name); }

}  // namespace calvo
