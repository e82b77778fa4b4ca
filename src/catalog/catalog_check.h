// What in a catalogue would mislead a reader, found by reading both files
// once from start to end; nothing is written. Each finding is a run of
// records of one kind, so a damaged stretch gives one line, not thousands.
//
// The rules the findings test:
// - Both files are whole records. A partial record at the end of either is
//   torn (a full disk or a crash in the middle of a write left it).
// - A disk record holds its own number (DiskNo reads as its record number)
//   unless it is a gap: never written, all zero bytes (or all blanks).
//   A disk that holds its number and is not removed is catalogued.
// - A catalogued disk's FirstFile and LastFile are both blank (no files)
//   or both numbers with 1 <= FirstFile <= LastFile: the disk claims those
//   file records. Claimed records lie inside .FIL, no two disks claim the
//   same record, and each claimed record carries its disk's number (or is
//   a removal mark).
// - A file record no disk claims is one of three things. Past every claim
//   and past the last removal mark it is an orphan, the remains of a save
//   that never wrote its disk record (catalog/catalog_tail.h: the mend
//   before every save finds and cuts the same ones). Inside the file,
//   naming a catalogued disk, it is left over from an earlier save of that
//   disk, as a re-save leaves it: a note, not a problem. Naming a disk the
//   catalogue does not hold, it is a problem; the mend marks it removed
//   when that disk's record is a gap, removed, or past the end of .DSK (a
//   damaged disk record may still be its owner).
// - A disk record that reads as removed ("DELETED" in it, removal_mark.h)
//   claims no files: the program's removal blanks FirstFile and LastFile.
//   One that claims live file records is a disk saved under such a name;
//   its records are reported and never marked removed.
// - Numbers are numbers: DiskNo five digits, FirstFile/LastFile and
//   FileDiskNo digits with blanks around them only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"

namespace calvo {

enum class FindingKind {
  TornRecord,         // a partial record at the end of a file
  OrphanRecords,      // file records past every claim, claimed by no disk
  RangePastEnd,       // records a disk claims that .FIL does not hold
  OverlappingRanges,  // file records that two disks claim
  ForeignRecords,     // claimed records that carry another disk's number
  UnclaimedRecords,   // records no disk claims, naming a disk not catalogued
  WrongDiskNumber,    // a disk record, not a gap, that holds another number
  NotANumber,         // a number field that holds no number
  NoRange,            // FirstFile/LastFile numbers that are no range
  LeftOver,           // a note: records of an earlier save of a catalogued disk
  MissingFileList,    // a note: there is no .FIL
  LiveFilesOfRemovedName,  // live file records of a disk whose record reads as removed
};

struct CatalogFinding {
  FindingKind kind = FindingKind::TornRecord;
  CatalogFile file = CatalogFile::Disks;
  std::int32_t first = 0;  // the run of records, first..last (1-based)
  std::int32_t last = 0;
  std::int64_t disk = 0;    // the disk the finding is about, where there is one
  std::int64_t other = 0;   // the other disk (carried, named, overlapped); bytes, runs
  std::string field;        // NotANumber, NoRange: the field and what it holds
  bool mended = false;      // --repair mends it
};

// A note tells what is so by design; everything else is a problem.
bool IsNote(FindingKind kind);
// One line, without a line end: "CAT.FIL records 13-15: ...".
std::string FindingText(std::string_view base, const CatalogFinding& finding);

struct CatalogCheck {
  std::int64_t diskBytes = 0;  // the lengths as read
  std::int64_t fileBytes = 0;
  bool fileListMissing = false;
  std::int32_t disks = 0;        // catalogued disks
  std::int32_t fileRecords = 0;  // whole file records
  std::vector<CatalogFinding> findings;
  // The unambiguous mend: the ends of the files cut as before a save
  // (tail), and the runs of records to mark removed.
  CatalogTail tail;
  std::vector<CatalogFinding> toMarkRemoved;  // UnclaimedRecords runs

  int Problems() const;
  int Notes() const;
  bool MendsSomething() const { return tail.NeedsMend() || !toMarkRemoved.empty(); }
};

// Reads "<base>.DSK" (which must exist) and "<base>.FIL" (missing reads as
// empty, with a note). Fails only when a file cannot be opened or read.
CatalogRead<CatalogCheck> CheckCatalog(std::string_view base);

}  // namespace calvo
