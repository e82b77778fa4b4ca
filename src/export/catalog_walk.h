// Every catalogued disk of a catalogue, in disk-number order, each followed
// by its file lines: what the export and the duplicate finder read.
//
// A disk is catalogued when its DiskNo reads as its own record number and
// its DiskName, without leading and trailing blanks, is not "DELETED" (the
// test of the listings: a disk named "UNDELETED FILES" stays in). Its file
// lines are the file records FirstFile..LastFile, as the listing by disk
// number takes them, less the removed ones (FileEntry trimmed equal to
// "DELETED": a real file named DELETED.TXT stays in). File records of the
// disk outside that range (left by an earlier save of the same number) are
// no longer the disk's contents and are not given. FileDiskNo is not
// consulted: the range says which records are the disk's.
//
// The .DSK file is scanned once; the .FIL file is read range by range
// through one scanner, so disks saved out of number order, or ranges that
// overlap in a damaged file, cost a seek each and never a buffer of file
// records. Memory: the catalogued disk records (122 bytes each) and one
// block of the scanner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog_sums.h"

namespace calvo {

class CatalogVisitor {
 public:
  virtual ~CatalogVisitor() = default;
  // Once, before the first disk: how many records the .FIL file holds.
  virtual void Begin(std::int32_t /*fileRecords*/) {}
  // Once, before the first disk: the catalogue's sidecar (empty when it
  // has none, or it cannot be read); it lasts as long as the walk.
  virtual void Sums(const CatalogSums& /*sums*/) {}
  // A file line with the number of its file record; FileLine by default.
  virtual void FileLineAt(std::int32_t /*record*/, std::string_view fileEntry) { FileLine(fileEntry); }
  // The 122 bytes of a catalogued disk record, as stored.
  virtual void BeginDisk(std::int32_t number, std::string_view diskRecord) = 0;
  // One of its file lines: the 67 bytes of FileEntry, as stored. The view
  // lasts until the next call.
  virtual void FileLine(std::string_view fileEntry) = 0;
  virtual void EndDisk() = 0;
};

struct [[nodiscard]] WalkResult {
  bool ok = false;
  std::string error;  // file name and reason when not ok
  std::int32_t disks = 0;
  std::int64_t fileLines = 0;
};

// Reads "<base>.DSK" and "<base>.FIL" (and "<base>.SUM") of the current directory; never
// creates or writes a file. A failure after some disks were given ends
// the walk there (the visitor has had EndDisk for every BeginDisk).
WalkResult WalkCatalog(std::string_view base, CatalogVisitor& visitor);

}  // namespace calvo
