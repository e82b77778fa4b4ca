/*
 * Turns disk and file records from structs of text fields into fixed-width stored bytes and back,
 * and converts the numbers kept in those fields. Packing starts from a line of blanks and lays
 * each fitted field over its own columns; unpacking cuts the same columns out again, so both
 * directions rest on one set of spans. RecordField gives a view into the caller's bytes without
 * copying, while FieldOf and the unpacked structs own padded copies. No state is kept between
 * calls, and bad input raises no error: missing bytes read as blanks and text without a number
 * reads as 0.
 */
#include "catalog/record_layout.h"

#include <algorithm>
#include <string>

namespace calvo {

namespace {

void PutField(std::string& record, FieldSpan span, std::string_view value) {
  // The stretch taken out and the fitted value put in are both span.width bytes, so the fields
  // after it stay in their columns.
  record.replace(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.width),
                 FitField(value, span.width));
}

}  // namespace

std::string_view RecordField(std::string_view record, FieldSpan span) {
  auto offset = static_cast<std::size_t>(span.offset);
  // substr throws for an offset past the end, so a record that stops before the field leaves here.
  // One that stops inside it gives a shorter view: of 120 bytes, LastFile at 115 has 5.
  if (offset >= record.size()) return {};
  return record.substr(offset, static_cast<std::size_t>(span.width));
}

std::string_view TrimmedBlanks(std::string_view text) {
  // Plain loops: the searches and listings trim a field of every record.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string FitField(std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

std::string FieldOf(std::string_view record, FieldSpan span) {
  std::size_t offset = static_cast<std::size_t>(span.offset);
  std::string_view present = offset < record.size() ? record.substr(offset) : std::string_view{};
  return FitField(present, span.width);
}

std::string PackDiskRecord(const DiskRecord& record) {
  std::string bytes(DiskRecordLength, ' ');
  PutField(bytes, DiskRecordOffset::DiskNo, record.DiskNo);
  PutField(bytes, DiskRecordOffset::DiskName, record.DiskName);
  PutField(bytes, DiskRecordOffset::Description, record.Description);
  PutField(bytes, DiskRecordOffset::DiskType, record.DiskType);
  PutField(bytes, DiskRecordOffset::FreeSpace, record.FreeSpace);
  PutField(bytes, DiskRecordOffset::SetPart, record.SetPart);
  PutField(bytes, DiskRecordOffset::SetTotal, record.SetTotal);
  PutField(bytes, DiskRecordOffset::FirstFile, record.FirstFile);
  PutField(bytes, DiskRecordOffset::LastFile, record.LastFile);
  return bytes;
}

std::string PackFileRecord(const FileRecord& record) {
  std::string bytes(FileRecordLength, ' ');
  PutField(bytes, FileRecordOffset::FileEntry, record.FileEntry);
  PutField(bytes, FileRecordOffset::FileDiskNo, record.FileDiskNo);
  return bytes;
}

DiskRecord UnpackDiskRecord(std::string_view bytes) {
  // The initialisers follow the member order of DiskRecord. All are strings, so two swapped ones
  // would still compile.
  return DiskRecord{FieldOf(bytes, DiskRecordOffset::DiskNo),      FieldOf(bytes, DiskRecordOffset::DiskName),
                    FieldOf(bytes, DiskRecordOffset::Description), FieldOf(bytes, DiskRecordOffset::DiskType),
                    FieldOf(bytes, DiskRecordOffset::FreeSpace),   FieldOf(bytes, DiskRecordOffset::SetPart),
                    FieldOf(bytes, DiskRecordOffset::SetTotal),    FieldOf(bytes, DiskRecordOffset::FirstFile),
                    FieldOf(bytes, DiskRecordOffset::LastFile)};
}

FileRecord UnpackFileRecord(std::string_view bytes) {
  return FileRecord{FieldOf(bytes, FileRecordOffset::FileEntry), FieldOf(bytes, FileRecordOffset::FileDiskNo)};
}

std::string NumberText(std::int64_t n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

std::string DiskNumberText(std::int64_t n) {
  std::string digits(TrimmedBlanks(NumberText(n)));
  // With more than five digits, 5 - digits.size() would wrap round as an unsigned value and
  // replace would throw.
  if (digits.size() >= 5) return digits;
  std::string text = "00000";
  text.replace(5 - digits.size(), digits.size(), digits);
  return text;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::int64_t LeadingNumber(std::string_view text) {
  // Large enough for any field, small enough never to overflow.
  constexpr std::int64_t Ceiling = 1'000'000'000'000'000;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (skipBlanks(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skipBlanks()) {
    // Tested before multiplying: a value below the ceiling grows to at most 16 digits, well within
    // 64 bits. Further digits are still stepped over but no longer counted.
    if (value < Ceiling) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

}  // namespace calvo
