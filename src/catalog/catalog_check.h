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
//   and past the last removal mark it lies past every disk's range: what
//   an older program or an unfinished save left, or the earlier files of a
//   disk re-saved with fewer. A file search still lists it, so it is a
//   note, not a problem; --repair cuts it away, but only the stretch at the
//   end after the last record that carries a catalogued disk's number (that
//   one is the disk's earlier file list and stays), and only as much as one
//   save writes (catalog/catalog_tail.h: MostDisksPerSave runs of disk
//   numbers, none longer than TextArrayLimit) unless forced. Inside the
//   file, naming a catalogued disk, it is left over from an earlier save of
//   that disk, as a re-save leaves it: a note too. Naming a disk the
//   catalogue does not hold, it is a problem; the mend marks it removed
//   when that disk's record is a gap or removed (a damaged disk record may
//   still be its owner), or when it lies past the end of .DSK and the
//   records of disks past the end are no more than one save leaves: more
//   mean a .DSK cut short or lost, whose disks' files are only reported,
//   and removed by --force alone.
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
  TornRecord,              // a partial record at the end of a file
  OrphanRecords,           // a note: file records past every claim, claimed by no disk
  RangePastEnd,            // records a disk claims that .FIL does not hold
  OverlappingRanges,       // file records that two disks claim
  ForeignRecords,          // claimed records that carry another disk's number
  UnclaimedRecords,        // records no disk claims, naming a disk not catalogued
  WrongDiskNumber,         // a disk record, not a gap, that holds another number
  NotANumber,              // a number field that holds no number
  NoRange,                 // FirstFile/LastFile numbers that are no range
  LeftOver,                // a note: records of an earlier save of a catalogued disk
  MissingFileList,         // a note: there is no .FIL
  LiveFilesOfRemovedName,  // live file records of a disk whose record reads as removed
};

struct CatalogFinding {
  FindingKind kind = FindingKind::TornRecord;
  CatalogFile file = CatalogFile::Disks;
  std::int32_t first = 0;  // the run of records, first..last (1-based)
  std::int32_t last = 0;
  std::int64_t disk = 0;   // the disk the finding is about, where there is one
  std::int64_t other = 0;  // the other disk (carried, named, overlapped); bytes, runs
  // NotANumber, NoRange: the field and what it holds; OrphanRecords that
  // --repair leaves: why
  std::string field;
  bool mended = false;  // --repair mends it
  bool forced = false;  // not mended, but --repair --force mends it
  bool operator==(const CatalogFinding&) const = default;
};

// A note tells what is so by design; everything else is a problem.
bool IsNote(FindingKind kind);
// One line, without a line end: "CAT.FIL records 13-15: ...".
std::string FindingText(std::string_view base, const CatalogFinding& finding);

// What a repair does: both files cut to the lengths kept, then the runs of
// file records marked removed where they are.
struct CatalogMend {
  std::int64_t diskBytesKept = 0;
  std::int64_t fileBytesKept = 0;
  std::vector<CatalogFinding> toMarkRemoved;  // UnclaimedRecords runs
};

struct CatalogCheck {
  std::int64_t diskBytes = 0;  // the lengths as read
  std::int64_t fileBytes = 0;
  bool fileListMissing = false;
  std::int32_t disks = 0;        // catalogued disks
  std::int32_t fileRecords = 0;  // whole file records
  std::vector<CatalogFinding> findings;
  CatalogTail tail;  // the ends of the files, as the mend before a save reads them
  // The unambiguous mend (the findings marked mended), and the one --force
  // adds to it (those marked forced too).
  CatalogMend repair;
  CatalogMend forcedRepair;

  int Problems() const;
  int Notes() const;
  const CatalogMend& Mend(bool force) const { return force ? forcedRepair : repair; }
  bool MendsSomething(bool force = false) const;
  // The same findings of the same files: what a check read again finds.
  bool SameAs(const CatalogCheck& other) const;
};

// Reads "<base>.DSK" (which must exist) and "<base>.FIL" (missing reads as
// empty, with a note). Fails only when a file cannot be opened or read.
CatalogRead<CatalogCheck> CheckCatalog(std::string_view base);

}  // namespace calvo
