#include "print/record_rules.h"

std::string_view RecordField(std::string_view record, FieldSpan span) {
  auto offset = static_cast<std::size_t>(span.offset);
  if (offset >= record.size()) return {};
  return record.substr(offset, static_cast<std::size_t>(span.width));
}

bool HoldsOwnNumber(std::string_view diskRecord, std::int32_t recordNumber) {
  return LeadingNumber(RecordField(diskRecord, DiskRecordOffset::DiskNo)) == recordNumber;
}

bool DiskNameIsDeleted(std::string_view diskRecord) {
  return TrimmedEqualsDeleted(RecordField(diskRecord, DiskRecordOffset::DiskName));
}

bool FileEntryIsDeleted(std::string_view fileRecord) {
  return TrimmedEqualsDeleted(RecordField(fileRecord, FileRecordOffset::FileEntry));
}
