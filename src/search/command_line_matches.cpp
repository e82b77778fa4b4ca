#include "search/command_line_matches.h"

#include <algorithm>
#include <cstring>

#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"

namespace calvo {

namespace {

// The field's bytes; a record cut short gives fewer (the rest are blanks).
// DiskNo to DiskType: the fields follow each other, so this is one span.
constexpr FieldSpan JoinedDiskText{DiskRecordOffset::DiskNo.offset,
                                   DiskRecordOffset::DiskType.offset + DiskRecordOffset::DiskType.width};

void Blank(MatchLine& line) {
  std::memset(line.text, ' ', sizeof line.text);
  line.length = 0;
}

// Writes text at 1-based column, padded with blanks to width (when given)
// and cut at column 80; returns the column after it.
int Put(MatchLine& line, int column, std::string_view text, int width = 0) {
  int room = static_cast<int>(sizeof line.text) - (column - 1);
  int shown = std::min(static_cast<int>(text.size()), room);
  if (shown > 0) std::memcpy(line.text + column - 1, text.data(), static_cast<std::size_t>(shown));
  int end = column + std::min(std::max(width, static_cast<int>(text.size())), std::max(room, 0));
  line.length = std::max(line.length, end - 1);
  return end;
}

}  // namespace

bool CommandLineListsDisk(std::string_view record, std::int32_t recordNumber, const CommandLineQuery& query) {
  if (!IsCataloguedDisk(record, recordNumber)) return false;
  std::string_view joined = RecordField(record, JoinedDiskText);
  // The word holds no blank, so the padding of a short record never matters.
  if (joined.find(query.searchWord) == std::string_view::npos) return false;
  return !(query.LeavesOutStars() && joined.find('*') != std::string_view::npos);
}

bool CommandLineListsFile(std::string_view record, const CommandLineQuery& query) {
  std::string_view entry = RecordField(record, FileRecordOffset::FileEntry);
  return entry.find(query.searchWord) != std::string_view::npos && !ContainsDeleted(entry);
}

void DiskNameLine(std::string_view record, MatchLine& line) {
  Blank(line);
  Put(line, DiskNoColumn, RecordField(record, DiskRecordOffset::DiskNo), DiskRecordOffset::DiskNo.width);
  int column = Put(line, DiskLineColumn, "DISK NAME  : ");
  column = Put(line, column, RecordField(record, DiskRecordOffset::DiskName), DiskRecordOffset::DiskName.width);
  column = Put(line, column, " ");
  Put(line, column, RecordField(record, DiskRecordOffset::DiskType), DiskRecordOffset::DiskType.width);
}

void DiskDescriptionLine(std::string_view record, MatchLine& line) {
  std::string_view part = RecordField(record, DiskRecordOffset::SetPart);
  std::string_view total = RecordField(record, DiskRecordOffset::SetTotal);
  if (LeadingNumber(part) < 1) part = total = "1";
  Blank(line);
  int column = Put(line, DiskLineColumn, "DESCRIPTION: ");
  column = Put(line, column, RecordField(record, DiskRecordOffset::Description), DiskRecordOffset::Description.width);
  column = Put(line, column, " DISK# ");
  column = Put(line, column, TrimmedBlanks(part));
  column = Put(line, column, " OF ");
  Put(line, column, TrimmedBlanks(total));
}

void FileMatchLine(std::string_view record, MatchLine& line) {
  Blank(line);
  int column =
      Put(line, FileLineColumn, RecordField(record, FileRecordOffset::FileEntry), FileRecordOffset::FileEntry.width);
  column = Put(line, column, "  ");
  Put(line, column, RecordField(record, FileRecordOffset::FileDiskNo), FileRecordOffset::FileDiskNo.width);
}

}  // namespace calvo
