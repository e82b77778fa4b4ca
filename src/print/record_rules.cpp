/*
 * Each test reads one field of the record: the disk number is compared as a number, the names
 * against the removal mark.
 */
#include "print/record_rules.h"

bool HoldsOwnNumber(std::string_view diskRecord, std::int32_t recordNumber) {
  return LeadingNumber(RecordField(diskRecord, DiskRecordOffset::DiskNo)) == recordNumber;
}

bool DiskNameIsDeleted(std::string_view diskRecord) {
  return TrimmedEqualsDeleted(RecordField(diskRecord, DiskRecordOffset::DiskName));
}

bool FileEntryIsDeleted(std::string_view fileRecord) {
  return TrimmedEqualsDeleted(RecordField(fileRecord, FileRecordOffset::FileEntry));
}
