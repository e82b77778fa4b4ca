#include "find/find_output.h"

#include "catalog/record_layout.h"
#include "export/csv_rows.h"
#include "export/file_line_fields.h"
#include "export/json_lines.h"
#include "export/sum_columns.h"
#include "text/cp437.h"

namespace calvo {

namespace {

constexpr const char* FindCsvHeader =
    "disk_number,disk_name,description,file_name,size,date,time,attributes,member,archive,"
    "path,crc32,sha1,box,shelf,position,note\r\n";

// Where the disk is, as its notes say: "box 3, shelf B, position 12".
std::string WhereKept(const DiskNote& note) {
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
  if (format_ == FindFormat::Csv) out_.text() += FindCsvHeader;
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
  AppendUtf8(out, RecordField(file.diskRecord, DiskRecordOffset::DiskNo));
  out += "  ";
  AppendUtf8Trimmed(out, TrimmedBlanks(RecordField(file.diskRecord, DiskRecordOffset::DiskName)));
  std::string_view description = TrimmedBlanks(RecordField(file.diskRecord, DiskRecordOffset::Description));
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
  if (file.note != nullptr && !WhereKept(*file.note).empty()) out += "  [" + WhereKept(*file.note) + "]";
  out += '\n';
}

void FindWriter::Csv(const FoundFile& file) {
  std::string& out = out_.text();
  FileLineFields line = SplitFileLine(file.fileEntry);
  char letters[6];
  out += std::to_string(file.diskNumber);
  for (std::string_view field : {RecordField(file.diskRecord, DiskRecordOffset::DiskName),
                                 RecordField(file.diskRecord, DiskRecordOffset::Description), line.name}) {
    out += ',';
    scratch_.clear();
    AppendUtf8Trimmed(scratch_, TrimmedBlanks(field));
    AppendCsvField(out, scratch_);
  }
  out += ',';
  out += line.size;
  for (std::string_view field : {line.date, line.time, PresentLetters(line.attributes, letters)}) {
    out += ',';
    scratch_.clear();
    AppendUtf8(scratch_, field);
    AppendCsvField(out, scratch_);
  }
  out += file.member ? ",1," : ",0,";
  scratch_.clear();
  AppendUtf8(scratch_, file.archive);
  AppendCsvField(out, scratch_);
  const DiskNote none;
  const DiskNote& note = file.note != nullptr ? *file.note : none;
  for (const std::string& field :
       {file.sums != nullptr ? FilePath(*file.sums) : std::string(), file.sums != nullptr ? file.sums->crc32 : "",
        file.sums != nullptr ? file.sums->sha1 : "", Cp437ToUtf8(note.box), Cp437ToUtf8(note.shelf),
        Cp437ToUtf8(note.position), Cp437ToUtf8(note.text)}) {
    out += ',';
    AppendCsvField(out, field);
  }
  out += "\r\n";
}

void FindWriter::Json(const FoundFile& file) {
  std::string& out = out_.text();
  FileLineFields line = SplitFileLine(file.fileEntry);
  char letters[6];
  auto string = [&](const char* key, std::string_view cp437) {
    out += key;
    scratch_.clear();
    AppendUtf8Trimmed(scratch_, TrimmedBlanks(cp437));
    AppendJsonString(out, scratch_);
  };
  out += "{\"disk_number\":" + std::to_string(file.diskNumber);
  string(",\"disk_name\":", RecordField(file.diskRecord, DiskRecordOffset::DiskName));
  string(",\"description\":", RecordField(file.diskRecord, DiskRecordOffset::Description));
  string(",\"file_name\":", line.name);
  out += ",\"size\":";
  out += line.size.empty() ? std::string_view("null") : line.size;
  string(",\"date\":", line.date);
  string(",\"time\":", line.time);
  string(",\"attributes\":", PresentLetters(line.attributes, letters));
  out += file.member ? ",\"member\":true" : ",\"member\":false";
  if (file.member)
    string(",\"archive\":", file.archive);
  else
    out += ",\"archive\":null";
  if (file.sums != nullptr) {
    out += ",\"path\":";
    AppendJsonString(out, FilePath(*file.sums));
    out += ",\"crc32\":\"" + file.sums->crc32 + "\"";
    if (!file.sums->sha1.empty()) out += ",\"sha1\":\"" + file.sums->sha1 + "\"";
  }
  if (file.note != nullptr) {
    out += ",\"box\":";
    AppendJsonString(out, Cp437ToUtf8(file.note->box));
    out += ",\"shelf\":";
    AppendJsonString(out, Cp437ToUtf8(file.note->shelf));
    out += ",\"position\":";
    AppendJsonString(out, Cp437ToUtf8(file.note->position));
    out += ",\"note\":";
    AppendJsonString(out, Cp437ToUtf8(file.note->text));
  }
  out += "}\n";
}

}  // namespace calvo
