/*
 * Reads, measures and writes fixed-length records of a catalogue's two files by record number.
 * Each read opens its file anew, and the typed reads narrow a range of texts down to one unpacked
 * record. Writes pack records into bytes and pass them through a CatalogChange, which is written,
 * synced and then finished, or undone when a step fails. No lengths are kept between calls, so a
 * record number worked out from one holds only until the file changes.
 */
#include "catalog/catalog_files.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "catalog/catalog_change.h"
#include "catalog/open_catalog_file.h"

namespace calvo {

namespace {

CatalogWrite Failure(std::string error) { return CatalogWrite{false, std::move(error)}; }

// Record numbers start at 1: with records of 100 bytes, record 3 starts at byte 200. Widening n
// before the multiplication keeps large offsets from overflowing.
std::int64_t RecordOffset(std::int32_t n, int recordLength) {
  return (static_cast<std::int64_t>(n) - 1) * recordLength;
}

template <typename T>
CatalogRead<T> ReadValue(T value) {
  CatalogRead<T> result;
  result.outcome = ReadOutcome::Read;
  result.value = std::move(value);
  return result;
}

std::int32_t RoundedRecords(double records) {
  // The default rounding mode sends an exact half to the even neighbour.
  double rounded = std::nearbyint(records);
  // The cap comes before the cast, because converting a double beyond the int32 range is
  // undefined.
  if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

// A trailing piece counts as a record when it is more than half of one: with 100-byte records, 260
// bytes give 3 and 240 give 2. Exact halves go to the even number, so 250 gives 2 and 350 gives 4.
std::int32_t RoundedRecordCount(std::int64_t lengthBytes, int recordLength) {
  return RoundedRecords(static_cast<double>(lengthBytes) / recordLength);
}

// Counts complete records only: 260 bytes of 100-byte records give 2 here, and PartialRecordBytes
// gives the other 60. The first test also keeps a zero record length out of the division.
std::int32_t WholeRecordCount(std::int64_t lengthBytes, int recordLength) {
  if (lengthBytes <= 0 || recordLength <= 0) return 0;
  std::int64_t whole = lengthBytes / recordLength;
  if (whole > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(whole);
}

std::int64_t PartialRecordBytes(std::int64_t lengthBytes, int recordLength) {
  if (lengthBytes <= 0 || recordLength <= 0) return 0;
  return lengthBytes % recordLength;
}

// The one is added before rounding, so this is not always RoundedRecordCount plus one: 250 bytes
// of 100-byte records become 3.5 and give 4. An empty file gives 1.
std::int32_t NextRecordNumber(std::int64_t lengthBytes, int recordLength) {
  return RoundedRecords(static_cast<double>(lengthBytes) / recordLength + 1.0);
}

CatalogWrite CreateCatalogFile(std::string_view base, CatalogFile which) {
  std::string name = CatalogFileName(base, which);
  // An existing file is only looked at, so a catalogue the user may read
  // but not write is still there to search and print.
  OpenFile existing(name, false);
  if (existing.IsOpen()) return existing.Close() ? CatalogWrite{} : Failure(existing.error());
  // Only a file known to be missing is made; one that is there but does not open reports its
  // error.
  if (!existing.Missing()) return Failure(existing.error());
  OpenFile file(name, true);
  if (!file.IsOpen()) return Failure(file.error());
  // Only a file made here has anything to put on the disk.
  if ((file.Created() && !file.Sync()) || !file.Close()) return Failure(file.error());
  return {};
}

CatalogWrite CatalogFileWritable(std::string_view base, CatalogFile which) {
  OpenFile file(CatalogFileName(base, which), true, false);
  if (!file.IsOpen() || !file.Close()) return Failure(file.error());
  return {};
}

CatalogWrite CreateCatalogFiles(std::string_view base) {
  for (CatalogFile which : {CatalogFile::Disks, CatalogFile::Files}) {
    CatalogWrite made = CreateCatalogFile(base, which);
    if (!made) return made;
  }
  return {};
}

CatalogWrite CatalogFilesWritable(std::string_view base) {
  for (CatalogFile which : {CatalogFile::Disks, CatalogFile::Files}) {
    CatalogWrite writable = CatalogFileWritable(base, which);
    if (!writable) return writable;
  }
  return {};
}

// The length is in bytes, a partial record included. A missing file gives Failed, not length 0,
// and NextRecordNumberOf passes that on instead of answering 1.
CatalogRead<std::int64_t> CatalogFileLength(std::string_view base, CatalogFile which) {
  OpenFile file(CatalogFileName(base, which), false);
  std::int64_t length = 0;
  if (!file.IsOpen() || !file.Length(length) || !file.Close())
    return ReadFailure<std::int64_t>(ReadOutcome::Failed, file.error());
  return ReadValue(length);
}

CatalogRead<std::int32_t> NextRecordNumberOf(std::string_view base, CatalogFile which) {
  CatalogRead<std::int64_t> length = CatalogFileLength(base, which);
  if (!length.ok()) return ReadFailure<std::int32_t>(length.outcome, length.error);
  return ReadValue(NextRecordNumber(length.value, RecordLengthOf(which)));
}

// Stops at the end of the file, so the list may be shorter than asked. NoRecord means that first
// is below 1 or that the file ends before it; with last below first the list is empty and the read
// succeeds, provided the file opens.
CatalogRead<std::vector<std::string>> ReadRecordTexts(std::string_view base, CatalogFile which, std::int32_t first,
                                                      std::int32_t last) {
  using Texts = std::vector<std::string>;
  if (first < 1) return ReadFailure<Texts>(ReadOutcome::NoRecord);
  OpenFile file(CatalogFileName(base, which), false);
  if (!file.IsOpen()) return ReadFailure<Texts>(ReadOutcome::Failed, file.error());
  int length = RecordLengthOf(which);
  Texts texts;
  std::string bytes;
  for (std::int32_t n = first; n <= last; ++n) {
    if (!file.ReadAt(RecordOffset(n, length), static_cast<std::size_t>(length), bytes))
      return ReadFailure<Texts>(ReadOutcome::Failed, file.error());
    // Only an empty read ends the loop. A last record with fewer bytes is kept and goes through
    // FitField with the full record length.
    if (bytes.empty()) break;
    texts.push_back(FitField(bytes, length));
    // Leaves before ++n would overflow.
    if (n == std::numeric_limits<std::int32_t>::max()) break;
  }
  if (!file.Close()) return ReadFailure<Texts>(ReadOutcome::Failed, file.error());
  if (texts.empty() && first <= last) return ReadFailure<Texts>(ReadOutcome::NoRecord);
  return ReadValue(std::move(texts));
}

CatalogRead<std::string> ReadRecordText(std::string_view base, CatalogFile which, std::int32_t n) {
  CatalogRead<std::vector<std::string>> texts = ReadRecordTexts(base, which, n, n);
  if (!texts.ok()) return ReadFailure<std::string>(texts.outcome, texts.error);
  // The list has an element here: when the one record asked for is not there, ReadRecordTexts
  // answers NoRecord.
  return ReadValue(std::move(texts.value.front()));
}

CatalogRead<DiskRecord> ReadDiskRecord(std::string_view base, std::int32_t n) {
  CatalogRead<std::string> text = ReadRecordText(base, CatalogFile::Disks, n);
  if (!text.ok()) return ReadFailure<DiskRecord>(text.outcome, text.error);
  return ReadValue(UnpackDiskRecord(text.value));
}

CatalogRead<FileRecord> ReadFileRecord(std::string_view base, std::int32_t n) {
  CatalogRead<std::string> text = ReadRecordText(base, CatalogFile::Files, n);
  if (!text.ok()) return ReadFailure<FileRecord>(text.outcome, text.error);
  return ReadValue(UnpackFileRecord(text.value));
}

namespace {

// Records written in one change of one file: all of them, synced, or none.
// A missing file is made first, as every writer of old did.
CatalogWrite WriteRecordsWhole(std::string_view base, CatalogFile which, std::int32_t first, std::string_view packed) {
  if (CatalogWrite made = CreateCatalogFile(base, which); !made) return made;
  CatalogChange change(base);
  if (!change.WriteRecords(which, first, packed) || !change.Sync(which)) return change.Undo();
  return change.Finish();
}

}  // namespace

CatalogWrite WriteDiskRecord(std::string_view base, std::int32_t n, const DiskRecord& record) {
  return WriteRecordsWhole(base, CatalogFile::Disks, n, PackDiskRecord(record));
}

CatalogWrite WriteFileRecord(std::string_view base, std::int32_t n, const FileRecord& record) {
  return WriteRecordsWhole(base, CatalogFile::Files, n, PackFileRecord(record));
}

CatalogWrite WriteRecordRange(std::string_view base, CatalogFile which, std::int32_t firstRecordNumber,
                              std::string_view packedRecords) {
  // No records is a success that touches nothing, so a missing file is not made either.
  if (packedRecords.empty()) return {};
  return WriteRecordsWhole(base, which, firstRecordNumber, packedRecords);
}

CatalogWrite WriteFileRecords(std::string_view base, std::int32_t firstRecordNumber, std::span<const std::string> lines,
                              std::int64_t diskNumberValue) {
  if (lines.empty()) return {};
  return WriteRecordRange(base, CatalogFile::Files, firstRecordNumber, PackedFileRecords(lines, diskNumberValue));
}

// Every record gets the same disk number. They are joined without separators, so their order in
// lines is their order in the file.
std::string PackedFileRecords(std::span<const std::string> lines, std::int64_t diskNumberValue) {
  const std::string diskNo = NumberText(diskNumberValue);
  std::string bytes;
  bytes.reserve(lines.size() * FileRecordLength);
  for (const std::string& line : lines) bytes += PackFileRecord(FileRecord{line, diskNo});
  return bytes;
}

// Works inside a change the caller owns: on false the caller must undo it, on true it must still
// finish it. A blank range such as 0..0 succeeds without opening .FIL.
bool WriteRemovedFileRecords(CatalogChange& change, std::int32_t first, std::int32_t last) {
  if (first < 1 || last < first) return true;
  if (!change.Open(CatalogFile::Files)) return false;
  // Only records the file holds (its rounded record count) are rewritten.
  const std::int32_t end =
      std::min(last, RoundedRecordCount(change.LengthAtOpen(CatalogFile::Files), FileRecordLength));
  // A range that starts past the counted records succeeds without a write or a sync.
  if (end < first) return true;
  // At most about 256 KB of removed records, written again and again; a
  // disk with a few files needs a block of only those few.
  constexpr std::int32_t MostRecordsPerWrite = 3500;
  const std::int32_t recordsPerWrite = std::min(MostRecordsPerWrite, end - first + 1);
  const std::string removed = PackFileRecord(RemovedFileRecord());
  std::string block;
  block.reserve(static_cast<std::size_t>(recordsPerWrite) * FileRecordLength);
  for (std::int32_t i = 0; i < recordsPerWrite; ++i) block += removed;
  // Records 1 to 8000 go out as 3500 from 1, 3500 from 3501 and 1000 from 7001; the last write
  // takes only the front of the block.
  for (std::int32_t n = first; n <= end; n += recordsPerWrite) {
    const std::int32_t records = std::min<std::int32_t>(recordsPerWrite, end - n + 1);
    if (!change.WriteRecords(CatalogFile::Files, n,
                             std::string_view(block.data(), static_cast<std::size_t>(records) * FileRecordLength)))
      return false;
    if (n > end - recordsPerWrite) break;  // no overflow past the last record number
  }
  return change.Sync(CatalogFile::Files);
}

CatalogWrite WriteRemovedFileRecords(std::string_view base, std::int32_t first, std::int32_t last) {
  if (first < 1 || last < first) return {};
  // The records are rewritten where they are: a missing file is a failure,
  // not a new empty file.
  CatalogChange change(base);
  if (!WriteRemovedFileRecords(change, first, last)) return change.Undo();
  return change.Finish();
}

CatalogWrite RemoveDisk(std::string_view base, std::int32_t diskNumber, std::string_view diskNo, std::int32_t firstFile,
                        std::int32_t lastFile) {
  // One change covers both files, so a failure while marking file records undoes the disk record
  // too.
  CatalogChange change(base);
  // A missing file list is found before the disk record is touched.
  if (firstFile >= 1 && lastFile >= firstFile && !change.Open(CatalogFile::Files)) return change.Undo();
  // Every file the removal needs is open before the first write. For a disk without files that is
  // .DSK alone.
  if (!change.Open(CatalogFile::Disks)) return change.Undo();
  // The disk record first: a reader never takes the disk for whole while
  // its files are being marked.
  if (!change.WriteRecords(CatalogFile::Disks, diskNumber, PackDiskRecord(RemovedDiskRecord(diskNo))) ||
      !change.Sync(CatalogFile::Disks) || !WriteRemovedFileRecords(change, firstFile, lastFile))
    return change.Undo();
  return change.Finish();
}

}  // namespace calvo
