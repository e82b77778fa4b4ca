#include "export/csv_rows.h"

#include <algorithm>

#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "export/file_line_fields.h"
#include "export/sum_columns.h"
#include "text/cp437.h"

namespace calvo {

const char* const CsvHeader =
    "disk_number,disk_name,description,disk_type,free_space,set_part,set_total,"
    "file_name,size,date,time,attributes,archive,"
    "path,crc32,sha1,"
    "disk_size,disk_crc32,disk_md5,disk_sha1,source_kind,source_crc32,source_md5,source_sha1,bad_sectors,"
    "box,shelf,position,condition,label_text,note,title,year,publisher,dump\r\n";

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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

CsvRows::CsvRows(TextOutput& out) : out_(out) {
  out_.text() += CsvHeader;
  out_.Written();
}

void CsvRows::BeginDisk(std::int32_t number, std::string_view diskRecord) {
  diskFields_ = std::to_string(number);
  diskFields_ += ',';
  for (FieldSpan span : {DiskRecordOffset::DiskName, DiskRecordOffset::Description, DiskRecordOffset::DiskType,
                         DiskRecordOffset::FreeSpace, DiskRecordOffset::SetPart, DiskRecordOffset::SetTotal}) {
    scratch_.clear();
    AppendUtf8Trimmed(scratch_, RecordField(diskRecord, span));
    AppendCsvField(diskFields_, scratch_);
    diskFields_ += ',';
  }
  hadFiles_ = false;
  archive_.Reset();
  diskNumber_ = number;
  diskSums_.clear();
  if (sums_ == nullptr) return;
  for (const std::string& value : DiskSumsOf(*sums_, number)) {
    diskSums_ += ',';
    AppendCsvField(diskSums_, value);
  }
}

void CsvRows::AppendDiskSums(std::string& out) const {
  if (sums_ == nullptr || diskSums_.empty())
    out += std::string(DiskSumColumnCount, ',');
  else
    out += diskSums_;
}

void CsvRows::PutField(std::string_view cp437, bool last) {
  std::string& out = out_.text();
  scratch_.clear();
  AppendUtf8(scratch_, cp437);
  AppendCsvField(out, scratch_);
  if (!last) out.push_back(',');
}

void CsvRows::FileLineAt(std::int32_t record, std::string_view fileEntry) {
  FileLineFields line = SplitFileLine(fileEntry);
  const std::string_view archive = archive_.Next(fileEntry);
  std::string& out = out_.text();
  out += diskFields_;
  PutField(line.name);
  out += line.size;  // digits only
  out += ',';
  PutField(line.date);
  PutField(line.time);
  char letters[6];
  const std::string_view present = PresentLetters(line.attributes, letters);
  if (line.member) {
    // A member's letters end in the mark, so that no other row changes.
    char marked[sizeof letters + 1];
    std::copy(present.begin(), present.end(), marked);
    marked[present.size()] = ArchiveMemberMark;
    PutField(std::string_view(marked, present.size() + 1));
  } else {
    PutField(present);
  }
  // The archive a member came from, in the last column.
  PutField(archive, true);
  const FileSumValues file = sums_ != nullptr ? FileSumsOf(*sums_, record, fileEntry, diskNumber_) : FileSumValues{};
  for (const std::string& value : file) {
    out += ',';
    AppendCsvField(out, value);
  }
  AppendDiskSums(out);
  out += "\r\n";
  hadFiles_ = true;
  out_.Written();
}

void CsvRows::EndDisk() {
  if (hadFiles_) return;
  out_.text() += diskFields_;
  out_.text() += ",,,,,";
  out_.text() += std::string(FileSumColumnCount, ',');
  AppendDiskSums(out_.text());
  out_.text() += "\r\n";
  out_.Written();
}

}  // namespace calvo
