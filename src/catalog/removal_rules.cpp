/*
 * Judges from a record's own bytes whether it is a catalogued disk, a removed one or neither, and
 * which file records it claims. The versions for unpacked structs and for stored bytes go through
 * the same helpers, so both forms of a record get the same answer on number, name and claim.
 * Nothing here touches a file; the caller supplies the record and the number it was stored under.
 */
#include "catalog/removal_rules.h"

#include <string>

namespace calvo {

DiskRecord RemovedDiskRecord(std::string_view diskNo) {
  DiskRecord removed;
  removed.DiskNo = FitField(diskNo, DiskRecordOffset::DiskNo.width);
  removed.DiskName = "DELETED";
  // The round trip pads every field to its stored width, as if read back from the file. The blank
  // FirstFile then reads as 0, so a removed disk claims no files.
  return UnpackDiskRecord(PackDiskRecord(removed));
}

FileRecord RemovedFileRecord() { return UnpackFileRecord(PackFileRecord(FileRecord{"DELETED", ""})); }

namespace {
constexpr std::string_view RemovedMark = "DELETED";
}  // namespace

bool ContainsDeleted(std::string_view text) { return text.find(RemovedMark) != std::string_view::npos; }

bool TrimmedEqualsDeleted(std::string_view text) {
  // The same as comparing TrimmedBlanks(text), without trimming the
  // padding of every name that is not the mark: most fail at the first byte.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.starts_with(RemovedMark)) return false;
  // Only blanks may follow the mark: "  DELETED  " passes, "DELETED 2" does not.
  return text.substr(RemovedMark.size()).find_first_not_of(' ') == std::string_view::npos;
}

bool FirstSevenAreDeleted(std::string_view text) { return text.starts_with(RemovedMark); }

bool IsRemovedDiskRecord(const DiskRecord& record) { return TrimmedEqualsDeleted(record.DiskName); }

bool IsRemovedFileRecord(const FileRecord& record) { return ContainsDeleted(record.FileEntry); }

namespace {

// The rule "a record holds its own number", on the DiskNo field.
bool IsOwnNumber(std::string_view diskNo, std::int64_t recordNumber) { return LeadingNumber(diskNo) == recordNumber; }

}  // namespace

bool IsValidDiskRecord(const DiskRecord& record, std::int32_t recordNumber) {
  // A blank DiskNo reads as 0 and so matches no record number from 1 up.
  return IsOwnNumber(record.DiskNo, recordNumber) && !IsRemovedDiskRecord(record);
}

bool HoldsOwnNumber(std::string_view diskRecord, std::int64_t recordNumber) {
  return IsOwnNumber(RecordField(diskRecord, DiskRecordOffset::DiskNo), recordNumber);
}

bool DiskNameIsDeleted(std::string_view diskRecord) {
  return TrimmedEqualsDeleted(RecordField(diskRecord, DiskRecordOffset::DiskName));
}

bool FileEntryIsDeleted(std::string_view fileRecord) {
  return TrimmedEqualsDeleted(RecordField(fileRecord, FileRecordOffset::FileEntry));
}

bool IsCataloguedDisk(std::string_view diskRecord, std::int64_t recordNumber) {
  return HoldsOwnNumber(diskRecord, recordNumber) && !DiskNameIsDeleted(diskRecord);
}

namespace {

ClaimedFiles ClaimOf(std::string_view firstFile, std::string_view lastFile) {
  const std::int64_t first = LeadingNumber(firstFile);
  // The default range 1 to 0 is the empty one. A last below first is passed on as read, so callers
  // compare the two: FirstFile 40 with a blank LastFile gives 40 to 0, also empty.
  if (first < 1) return {};
  return {first, LeadingNumber(lastFile)};
}

}  // namespace

ClaimedFiles ClaimedFileRange(std::string_view diskRecord) {
  return ClaimOf(RecordField(diskRecord, DiskRecordOffset::FirstFile),
                 RecordField(diskRecord, DiskRecordOffset::LastFile));
}

ClaimedFiles ClaimedFileRange(const DiskRecord& disk) { return ClaimOf(disk.FirstFile, disk.LastFile); }

}  // namespace calvo
