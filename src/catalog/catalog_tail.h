// What an unfinished save leaves at the ends of a catalogue's two files,
// and what the next writer cuts away before it writes.
//
// A save writes the file records of its disks at the end of the .FIL file
// first and their disk records last. Stopped in between (killed, the power
// gone), it leaves file records that no disk claims behind every disk's
// range: orphans, which would otherwise carry the number of a disk that
// does not hold them, or that a later disk takes. A write torn by a crash
// or a full disk leaves a partial record at the end of a file.
//
// The mend, and only the mend, cuts at the ends of the files:
//  - .DSK: a partial record at the end, so the file holds whole records.
//  - .FIL: a partial record at the end that no disk's range reaches; then
//    the orphans: the whole records at the end that lie past the highest
//    record number any valid disk claims (FirstFile or LastFile of a disk
//    record that holds its own number and is not removed), back to the
//    last record marked removed (a removed disk's records stay where they
//    are). They are cut only when one save could have left them: at most
//    MostDisksPerSave runs of records, a run being the records of one disk
//    number in a row, none longer than the TextArrayLimit lines a disk
//    saves. More runs, or a longer one, look like a disk file lost or cut
//    short (or never-written gap records), not an unfinished save, and are
//    left for a person to judge.
// Nothing inside either file is touched and no record is renumbered; a
// record a disk claims is never cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog_files.h"

namespace calvo {

class OpenFile;

// The most disks one save writes together (the batch add's batch), and so
// the most runs of orphans the mend cuts.
constexpr std::int32_t MostDisksPerSave = 32;

struct CatalogTail {
  std::int64_t diskBytes = 0;  // length of the .DSK file as read (0 when missing)
  std::int64_t fileBytes = 0;  // length of the .FIL file as read (0 when missing)
  // The highest file record number a valid disk claims; 0 when none does.
  // A FirstFile or LastFile above HighestFileRecordNumber names no record
  // and is not counted.
  std::int32_t highestClaimedFile = 0;
  // The highest file record the readers list as a valid disk's (its
  // FirstFile to LastFile, however many digits LastFile has); 0 when none.
  std::int64_t highestListedFile = 0;
  // The orphans: whole records firstOrphanFile .. firstOrphanFile +
  // orphanFileRecords - 1, in orphanRuns runs. No orphans: all three are 0.
  std::int32_t firstOrphanFile = 0;
  std::int32_t orphanFileRecords = 0;
  std::int32_t orphanRuns = 0;
  std::int32_t longestOrphanRun = 0;

  // Records up to this one belong to a disk, by either count above; only
  // those past it can be orphans.
  std::int64_t LastClaimedFile() const;
  // Bytes of a partial record at the end of each file (0: whole records).
  std::int64_t DiskTornBytes() const;
  std::int64_t FileTornBytes() const;
  // The partial file record at the end lies inside a claimed range, so it
  // stays (a reader shows what is left of it).
  bool FileTornClaimed() const;
  // The orphans are cut: there are some, and one save could have left them.
  bool CutsOrphans() const;
  // The lengths after the mend, and whether it changes anything.
  std::int64_t DiskKeptBytes() const;
  std::int64_t FileKeptBytes() const;
  bool NeedsMend() const;
  // The record number a save gives its first file record once the mend is
  // done: one past the end of the kept .FIL (rounded as record counts are)
  // and one past highestClaimedFile, so no new record lands in a range a
  // disk claims, even when the .FIL was cut short or lost.
  std::int32_t NextFileRecord() const;
};

// The next file record number for a .FIL of lengthBytes and the highest
// claimed record: the larger of NextRecordNumber(lengthBytes) and
// highestClaimedFile + 1.
std::int32_t NextFileRecordNumber(std::int64_t lengthBytes, std::int32_t highestClaimedFile);

// The tail whose mend cuts files read as diskBytes and fileBytes long to
// the disk file's whole records and the file list to fileKept bytes (its
// whole records up to a point, or all of it), and no further: a cut that
// the check chose (catalog/catalog_check.h), for CatalogChange::Cut.
CatalogTail TailCutTo(std::int64_t diskBytes, std::int64_t fileBytes, std::int64_t fileKept);

// Reads both files of catalogue 'base' (a missing file counts as empty)
// and finds their tail. Reads only: the .DSK whole, the .FIL from its end
// back to the last claimed or removed record.
CatalogRead<CatalogTail> ReadCatalogTail(std::string_view base);

// Cuts both files to tail's kept lengths and syncs each file it cut, as
// one CatalogChange (catalog/catalog_change.h). Refused, with nothing cut,
// when a file's length is no longer the one the tail was read from.
// Nothing to mend: nothing is opened for writing.
CatalogWrite MendCatalogTail(std::string_view base, const CatalogTail& tail);

// For the file layer: the cut over files open for writing (a null file is
// not cut).
bool CutToTail(OpenFile* disks, OpenFile* files, const CatalogTail& tail, std::string& error);

}  // namespace calvo
