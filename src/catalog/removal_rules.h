// The removal mark "DELETED" and the rules every reader applies to tell a
// catalogued disk and a live file record from a removed or never-written
// one, and which file records a disk claims.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/record_layout.h"

namespace calvo {

// What a removed disk turns into: its DiskNo kept, "DELETED" as its name,
// everything else blank.
DiskRecord RemovedDiskRecord(std::string_view diskNo);
// What a removed disk's file records turn into: "DELETED" and 67 blanks.
FileRecord RemovedFileRecord();

// The three tests for the removal mark "DELETED", one for each way the
// screens have always recognised a removed record; each caller keeps the
// one it was written with, since they differ on damaged or odd records (a
// disk named "UNDELETED FILES" contains the mark but is not trimmed-equal).
// Anywhere in the text: the search over whole disk records, file records.
bool ContainsDeleted(std::string_view text);
// The text without leading and trailing blanks is exactly "DELETED".
bool TrimmedEqualsDeleted(std::string_view text);
// The first seven characters are "DELETED", whatever follows.
bool FirstSevenAreDeleted(std::string_view text);

// The removal mark as the listings test it: the trimmed DiskName.
bool IsRemovedDiskRecord(const DiskRecord& record);
// A file record is removed when its FileEntry contains "DELETED".
bool IsRemovedFileRecord(const FileRecord& record);
// A catalogued disk: DiskNo reads as its own record number, not removed.
// Gap records (never written, or left over) fail the first test.
bool IsValidDiskRecord(const DiskRecord& record, std::int32_t recordNumber);

// The same rules on records read as whole texts, as the scans read them.
// A record holds its own number: its DiskNo reads as the number of the
// record it is stored in. A removed disk keeps its number and passes.
bool HoldsOwnNumber(std::string_view diskRecord, std::int64_t recordNumber);
// The removal mark as the trimmed DiskName / FileEntry.
bool DiskNameIsDeleted(std::string_view diskRecord);
bool FileEntryIsDeleted(std::string_view fileRecord);
// A catalogued disk: it holds its own number and is not removed (trimmed
// name), so a disk named "UNDELETED FILES" stays in.
bool IsCataloguedDisk(std::string_view diskRecord, std::int64_t recordNumber);
// The file records a disk record claims by its FirstFile and LastFile;
// none (last < first) for a disk saved without files (FirstFile below 1).
struct ClaimedFiles {
  std::int64_t first = 1, last = 0;
};
ClaimedFiles ClaimedFileRange(std::string_view diskRecord);
ClaimedFiles ClaimedFileRange(const DiskRecord& disk);

}  // namespace calvo
