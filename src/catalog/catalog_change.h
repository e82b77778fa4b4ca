// A change to a catalogue's two files that lands whole or not at all: a
// save (file records, then disk records), an edit or a removal. Each write
// first keeps the bytes it overwrites, and each file its length when the
// change first opened it, so that after a failed write or sync Undo() puts
// both files back byte for byte, cuts away whatever was appended, and
// syncs them. Only when even that fails is a file left changed, and the
// result says so (restored false). A change left without Finish() or
// Undo() (an exception on the way) is undone by the destructor. From its
// start to its end the change holds the catalogue (CatalogLock), so that
// another program's change never meets it half done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/catalog_tail.h"

namespace calvo {

class CatalogLock;
class OpenFile;

// How long a change waits for another program's change to the catalogue to
// end: one save of a batch takes well under a second.
constexpr int CatalogLockWaitMs = 5000;

// Holds catalogue 'base' against every other program's change for as long
// as it lives, so that what is read under it is still so when a change
// made under it writes: a check and the repair of what it found, a
// number looked up and the save under it. The changes of this program
// made meanwhile share the hold. Taking it first puts back what a change
// that never finished left (the journal beside the catalogue).
class CatalogHold {
 public:
  explicit CatalogHold(std::string_view base, int waitMs = CatalogLockWaitMs);
  ~CatalogHold();
  CatalogHold(const CatalogHold&) = delete;
  CatalogHold& operator=(const CatalogHold&) = delete;

  // False when another program held the catalogue all the while, or an
  // unfinished change could not be put back: error() says which.
  bool Held() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<CatalogLock> lock_;
  std::string error_;
};

class CatalogChange {
 public:
  explicit CatalogChange(std::string_view base);
  ~CatalogChange();
  CatalogChange(const CatalogChange&) = delete;
  CatalogChange& operator=(const CatalogChange&) = delete;

  // Opens the file for writing (once; a missing file is a failure, never
  // made here) and takes its length. False: error() says why.
  bool Open(CatalogFile file);
  // The file's length when it was opened (after Mend(), the mended one).
  std::int64_t LengthAtOpen(CatalogFile file) const;

  // Cuts what an unfinished save left at the ends of the files
  // (catalog/catalog_tail.h): the disk file's, and when fileList is true
  // the file list's too. Only a file with something to cut is opened here.
  // The cut is a finished change of its own: an Undo() later goes back to
  // the mended files. 'tail' is what was found.
  bool Mend(CatalogTail& tail, bool fileList);
  // The same cut by a tail read earlier; refused, with nothing cut, when
  // a file's length is no longer the one the tail was read from.
  bool Cut(const CatalogTail& tail, bool fileList);

  // Records from firstRecordNumber on (packed: whole records of the file's
  // length), refused past HighestDiskNumber / HighestFileRecordNumber.
  bool WriteRecords(CatalogFile file, std::int32_t firstRecordNumber, std::string_view packed);
  bool Sync(CatalogFile file);

  // Every write synced: closes the files. ok.
  CatalogWrite Finish();
  // After a failure: puts back what was written, syncs and closes. Never
  // ok; restored tells whether both files are again as they were.
  CatalogWrite Undo();
  const std::string& error() const { return error_; }

 private:
  struct Kept {
    std::int64_t offset;
    std::string bytes;
  };
  struct Side {
    std::unique_ptr<OpenFile> file;
    std::int64_t lengthAtOpen = 0;
    bool written = false;
    std::vector<Kept> kept;  // overwritten bytes, in the order written
  };
  Side& SideOf(CatalogFile file) { return file == CatalogFile::Disks ? disks_ : files_; }
  const Side& SideOf(CatalogFile file) const { return file == CatalogFile::Disks ? disks_ : files_; }
  bool Fail(std::string error);
  // False (the lock's error) when another program holds the catalogue.
  bool Locked();
  bool PutBack(Side& side, std::string& error);

  std::string base_;
  std::unique_ptr<CatalogLock> lock_;
  Side disks_;
  Side files_;
  std::string error_;
  bool ended_ = false;
};

}  // namespace calvo
