#include "find/find_output.h"

#include "catalog/record_layout.h"
#include "export/csv_rows.h"
#include "export/file_line_fields.h"
#include "export/json_lines.h"
#include "text/cp437.h"

namespace calvo {

namespace {

constexpr const char* FindCsvHeader = "disk_number,disk_name,description,file_name,size,date,time,attributes,member,archive\r\n";

}  // namespace

FindWriter::FindWriter(FindFormat format, TextOutput& out) : format_(format), out_(out) {
  if (format_ == FindFormat::Csv) out_.text() += FindCsvHeader;
}

void FindWriter::Write(const FoundFile& file) {
  switch (format_) {
    case FindFormat::Text: Text(file); break;
    case FindFormat::Csv: Csv(file); break;
    case FindFormat::Json: Json(file); break;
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
  out += file.member ? ",\"member\":true" : ",\"member\":false,\"archive\":null}\n";
  if (file.member) {
    string(",\"archive\":", file.archive);
    out += "}\n";
  }
}

}  // namespace calvo
