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
//
// Against a power cut, the change keeps a rollback journal
// (catalog/catalog_journal.h): before its first write it records both
// lengths, before each overwrite or cut the bytes it replaces, each synced;
// Finish() syncs what was written and removes the journal. A journal left
// by a change that never finished is played back by the next change (or
// hold) before it reads or writes anything, so every crash leaves the
// catalogue as it was before a change or after it, never a mixture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/catalog_journal.h"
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
  // What taking it did with a journal found beside the catalogue.
  JournalOutcome journal() const { return journal_; }

 private:
  std::unique_ptr<CatalogLock> lock_;
  std::string error_;
  JournalOutcome journal_ = JournalOutcome::None;
};

// For a program that only reads: puts back what an unfinished change left
// when no other program is at work on the catalogue (waiting up to waitMs
// for one that is; a reader passes 0, taking another program's change
// for one still under way). Not ok when a journal is there that cannot be played
// back here (a catalogue this user cannot write): error then says that an
// unfinished change is pending and how to mend it. No journal costs one
// look at the folder.
CatalogWrite SettleCatalog(std::string_view base, int waitMs = CatalogLockWaitMs);

class CatalogChange {
 public:
  explicit CatalogChange(std::string_view base);
  ~CatalogChange();
  CatalogChange(const CatalogChange&) = delete;
  CatalogChange& operator=(const CatalogChange&) = delete;

  // Opens the file for writing (once; a missing file is a failure, never
  // made here) and takes its length. False: error() says why.
  bool Open(CatalogFile file);
  // The file's length when it was opened.
  std::int64_t LengthAtOpen(CatalogFile file) const;

  // Reads the tail of the files (catalog/catalog_tail.h) under the
  // change's hold, after any unfinished change was put back.
  bool ReadTail(CatalogTail& tail);
  // Cuts both files to the lengths a tail read earlier keeps (the file
  // list's only when fileList is true), as part of this change: Undo()
  // puts the cut bytes back. Refused, with nothing cut, when a file's
  // length is no longer the one the tail was read from.
  bool Cut(const CatalogTail& tail, bool fileList);

  // The sidecar (catalog/catalog_sums.h) as a third file of the change,
  // made when missing: opened before the change first writes, so that its
  // journal keeps the sidecar's length too (a journal of the second kind).
  // False when the change has written already, or the sidecar cannot be
  // opened or made.
  bool OpenSums();
  // OpenSums() failed because the sidecar may not be made or written
  // there (a folder or file that refuses it): no fault of the disk.
  bool SumsRefused() const { return sumsRefused_; }
  bool SumsOpen() const { return sums_.file != nullptr; }
  // Appends whole sidecar records (SumRecordLength each) after its last
  // whole record; Undo() cuts them away again (or removes a sidecar the
  // change made).
  bool AppendSums(std::string_view packed);
  bool SyncSums();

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
    bool unsynced = false;   // written since the last sync
    std::vector<Kept> kept;  // overwritten or cut bytes, in the order changed
  };
  Side& SideOf(CatalogFile file) { return file == CatalogFile::Disks ? disks_ : files_; }
  const Side& SideOf(CatalogFile file) const { return file == CatalogFile::Disks ? disks_ : files_; }
  bool Fail(std::string error);
  // False (the lock's error) when another program holds the catalogue, or
  // an unfinished change it found could not be put back.
  bool Locked();
  // Keeps bytes of a file about to be overwritten or cut, in the journal
  // (begun first) and for Undo().
  bool KeepBytes(CatalogFile which, std::int64_t offset, std::string bytes);
  bool PutBack(Side& side, std::string& error);

  std::string base_;
  std::unique_ptr<CatalogHold> hold_;
  CatalogJournal journal_;
  Side disks_;
  Side files_;
  Side sums_;  // the sidecar: only appended to
  bool sumsCreated_ = false;
  bool sumsRefused_ = false;   // made by this change, so removed by its Undo()
  std::int64_t sumsEnd_ = -1;  // where the next append goes; -1: none yet
  std::string error_;
  bool ended_ = false;
};

// A removed disk's file records first..last marked, as WriteRemovedFileRecords
// of catalog_files.h marks them, as one step of the change; false:
// change.error() says why.
bool WriteRemovedFileRecords(CatalogChange& change, std::int32_t first, std::int32_t last);

}  // namespace calvo
