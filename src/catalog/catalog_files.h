// Reading and writing catalogue records. Every call opens the file it needs
// by name, does its one thing and closes it again: no file stays open
// between calls. Every failure comes back to the caller, and a write that
// reports success is on the disk (flushed and synced) when it returns,
// together with the directory entry of a file it had to create. A catalogue
// file that is a symbolic link is never opened.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/catalog_names.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"

namespace calvo {

// The outcome of a call that writes: ok, or what went wrong. A call that
// fails leaves both files as they were before it (restored), unless even
// putting them back failed: then restored is false and error says so.
struct [[nodiscard]] CatalogWrite {
  bool ok = true;
  std::string error;  // file name and reason, empty when ok
  bool restored = true;
  explicit operator bool() const { return ok; }
};

// NoRecord: the record lies wholly past the end of the file (or its number
// is below 1) - an answer, not a failure. Failed: the file could not be
// opened or read; error says why.
enum class ReadOutcome { Read, NoRecord, Failed };

template <typename T>
struct [[nodiscard]] CatalogRead {
  ReadOutcome outcome = ReadOutcome::Failed;
  T value{};
  std::string error;
  bool ok() const { return outcome == ReadOutcome::Read; }
};

// A read that gives no value: NoRecord, or Failed and why.
template <typename T>
CatalogRead<T> ReadFailure(ReadOutcome outcome, std::string error = {}) {
  CatalogRead<T> result;
  result.outcome = outcome;
  result.error = std::move(error);
  return result;
}

// The record count of a file: length / record length, rounded to nearest
// with a half going to the even neighbour, so a trailing partial record
// counts when it is more than half a record. 183 bytes of disk records
// count 2. This is how many records a scan gives and a search looks at.
std::int32_t RoundedRecordCount(std::int64_t lengthBytes, int recordLength);
// The records wholly in the file: length / record length, the fraction
// dropped. 183 bytes of disk records hold 1.
std::int32_t WholeRecordCount(std::int64_t lengthBytes, int recordLength);
// The bytes of a partial record at the end of a file: what follows its
// whole records. 183 bytes of disk records leave 61; 0 for whole records.
std::int64_t PartialRecordBytes(std::int64_t lengthBytes, int recordLength);
// File length / record length + 1, rounded the same way: 183 bytes give 2,
// 170 give 2, 427 give 4, 549 give 6.
std::int32_t NextRecordNumber(std::int64_t lengthBytes, int recordLength);

// Makes a missing file of the catalogue, empty, and leaves an existing one
// as it is: an existing one needs only to be an ordinary file that can be
// opened for reading, so a read-only catalogue opens for search and print.
CatalogWrite CreateCatalogFiles(std::string_view base);
// The same for one of the two files.
CatalogWrite CreateCatalogFile(std::string_view base, CatalogFile file);
// Opens an existing file for writing and closes it again, writing nothing:
// whether a write would be let in, asked before a change that must reach
// both files. A missing file is a failure and is not created.
CatalogWrite CatalogFileWritable(std::string_view base, CatalogFile file);
// The same for both files, the disk file first.
CatalogWrite CatalogFilesWritable(std::string_view base);

CatalogRead<std::int64_t> CatalogFileLength(std::string_view base, CatalogFile file);
CatalogRead<std::int32_t> NextRecordNumberOf(std::string_view base, CatalogFile file);

// Record n (from 1) as one text of the record's length. A trailing partial
// record reads blank-padded.
CatalogRead<std::string> ReadRecordText(std::string_view base, CatalogFile file, std::int32_t n);
// Records first..last in one open; stops early at the end of the file.
CatalogRead<std::vector<std::string>> ReadRecordTexts(std::string_view base, CatalogFile file, std::int32_t first,
                                                      std::int32_t last);
CatalogRead<DiskRecord> ReadDiskRecord(std::string_view base, std::int32_t n);
CatalogRead<FileRecord> ReadFileRecord(std::string_view base, std::int32_t n);

// Every write below is all or nothing (catalog/catalog_change.h): a failed
// write or sync puts the file back as it was before the call.

// Writes record n, each field padded or cut to its width. Writing past the
// end extends the file; the gap between reads as zero bytes.
CatalogWrite WriteDiskRecord(std::string_view base, std::int32_t n, const DiskRecord& record);
CatalogWrite WriteFileRecord(std::string_view base, std::int32_t n, const FileRecord& record);
// The file records of one disk being saved, in one open: line i goes to
// record firstRecordNumber + i with FileDiskNo = NumberText(diskNumberValue).
// No lines: nothing is written. Refused past HighestFileRecordNumber, which
// FirstFile/LastFile could not hold.
CatalogWrite WriteFileRecords(std::string_view base, std::int32_t firstRecordNumber, std::span<const std::string> lines,
                              std::int64_t diskNumberValue);
// The file records for those lines, packed one after the other.
std::string PackedFileRecords(std::span<const std::string> lines, std::int64_t diskNumberValue);

// Many records in one open, one write and one sync: packedRecords holds a
// whole number of records of the file's length (PackDiskRecord /
// PackFileRecord output, one after the other), the first going to record
// firstRecordNumber. Nothing to write: nothing is done. Refused past
// HighestDiskNumber / HighestFileRecordNumber and for a length that is not
// whole records.
CatalogWrite WriteRecordRange(std::string_view base, CatalogFile file, std::int32_t firstRecordNumber,
                              std::string_view packedRecords);
// A removed disk's file records first..last rewritten as RemovedFileRecord
// in one open and one sync, written in blocks so that memory stays small.
// Only records the file holds (its rounded record count) are rewritten: a
// damaged LastFile never makes the file grow. first below 1 (a FirstFile
// that reads as 0) or last below first: nothing is touched. A missing
// file is a failure and is not created.
CatalogWrite WriteRemovedFileRecords(std::string_view base, std::int32_t first, std::int32_t last);
// The same as one step of a larger change: WriteRemovedFileRecords(change,
// ...) in catalog_change.h.
// Removes disk diskNumber in one change: its disk record rewritten as
// RemovedDiskRecord(diskNo) and synced, then its file records firstFile..
// lastFile marked as above. Any failure puts both files back as they were.
CatalogWrite RemoveDisk(std::string_view base, std::int32_t diskNumber, std::string_view diskNo, std::int32_t firstFile,
                        std::int32_t lastFile);

}  // namespace calvo
