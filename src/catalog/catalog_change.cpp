#include "catalog/catalog_change.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "catalog/catalog_in_use.h"
#include "catalog/catalog_sums.h"
#include "catalog/open_catalog_file.h"
#include "catalog/record_layout.h"

namespace calvo {

CatalogHold::CatalogHold(std::string_view base, int waitMs)
    : lock_(std::make_unique<CatalogLock>(CatalogFileName(base, CatalogFile::Disks), waitMs)) {
  if (!lock_->Held()) {
    error_ = lock_->error();
    return;
  }
  JournalPlayback playback = PlayBackJournal(base);
  journal_ = playback.outcome;
  if (!playback.ok) error_ = std::move(playback.error);
}

CatalogHold::~CatalogHold() = default;

CatalogWrite SettleCatalog(std::string_view base, int waitMs) {
  if (!JournalExists(base)) return {};
  CatalogHold hold(base, waitMs);
  if (hold.Held() || !JournalExists(base)) return {};
  // Another program still at work holds its own journal, which is no
  // unfinished change; anything else is one that could not be put back.
  if (CatalogueInUse(hold.error())) return {};
  return CatalogWrite{false, hold.error() + "; an unfinished change to " + std::string(base) +
                                 " is pending: it is put back by the next change made where the catalogue can be"
                                 " written (calvodir --check " +
                                 std::string(base) + " --repair)"};
}

CatalogChange::CatalogChange(std::string_view base) : base_(base), journal_(base) {}

// The result of this Undo is lost, so a caller that must know whether the files were restored
// calls Undo itself.
CatalogChange::~CatalogChange() {
  if (!ended_) (void)Undo();
}

bool CatalogChange::Fail(std::string error) {
  error_ = std::move(error);
  return false;
}

bool CatalogChange::Locked() {
  if (ended_) return Fail("the change has ended");
  if (!hold_) hold_ = std::make_unique<CatalogHold>(base_);
  return hold_->Held() || Fail(hold_->error());
}

bool CatalogChange::Open(CatalogFile which) {
  Side& side = SideOf(which);
  if (side.file) return true;
  if (!Locked()) return false;
  side.file = std::make_unique<OpenFile>(CatalogFileName(base_, which), true, false);
  // The error text is copied before the reset destroys the file that holds it. With the pointer
  // empty, a later Open tries again and PutBack skips this side.
  if (!side.file->IsOpen() || !side.file->Length(side.lengthAtOpen)) {
    std::string error = side.file->error();
    side.file.reset();
    return Fail(std::move(error));
  }
  return true;
}

bool CatalogChange::OpenSums() {
  if (sums_.file) return true;
  if (!Locked()) return false;
  if (journal_.Started() || journal_.Unjournaled() || disks_.written || files_.written)
    return Fail(SumsFileName(base_) + ": opened after the change began to write");
  if (!journal_.Begin(true)) return Fail(journal_.error());
  auto file = std::make_unique<OpenFile>(SumsFileName(base_), true, true);
  if (!file->IsOpen()) {
    const int refused = file->errorNumber();
    sumsRefused_ = refused == EACCES || refused == EPERM || refused == EROFS;
    return Fail(file->error());
  }
  if (!file->Length(sums_.lengthAtOpen)) return Fail(file->error());
  sumsCreated_ = file->Created();
  sums_.file = std::move(file);
  // A new sidecar's folder entry is on the disk before anything is put in
  // it; the journal, begun before, removes it again.
  return !sumsCreated_ || sums_.file->Sync() || Fail(sums_.file->error());
}

bool CatalogChange::AppendSums(std::string_view packed) {
  if (packed.empty()) return true;
  if (!sums_.file) return Fail(SumsFileName(base_) + ": not opened for the change");
  if (packed.size() % static_cast<std::size_t>(SumRecordLength) != 0)
    return Fail(SumsFileName(base_) + ": " + std::to_string(packed.size()) + " bytes are not whole records");
  // After the last whole record: the bytes of a partial one are left, and
  // the reader passes over them.
  // Nothing is overwritten, so the journal needs nothing but the length.
  if (sumsEnd_ < 0) sumsEnd_ = (sums_.lengthAtOpen + SumRecordLength - 1) / SumRecordLength * SumRecordLength;
  sums_.written = sums_.unsynced = true;
  if (!sums_.file->WriteAt(sumsEnd_, packed)) return Fail(sums_.file->error());
  sumsEnd_ += static_cast<std::int64_t>(packed.size());
  return true;
}

bool CatalogChange::SyncSums() {
  if (!sums_.file || !sums_.unsynced) return true;
  if (!sums_.file->Sync()) return Fail(sums_.file->error());
  sums_.unsynced = false;
  return true;
}

std::int64_t CatalogChange::LengthAtOpen(CatalogFile which) const { return SideOf(which).lengthAtOpen; }

bool CatalogChange::ReadTail(CatalogTail& tail) {
  if (!Locked()) return false;
  CatalogRead<CatalogTail> read = ReadCatalogTail(base_);
  if (!read.ok()) return Fail(std::move(read.error));
  tail = read.value;
  return true;
}

bool CatalogChange::KeepBytes(CatalogFile which, std::int64_t offset, std::string bytes) {
  if (!journal_.Begin()) return Fail(journal_.error());
  if (!journal_.Keep(which, offset, bytes)) return Fail(journal_.error());
  if (!bytes.empty()) SideOf(which).kept.push_back(Kept{offset, std::move(bytes)});
  return true;
}

bool CatalogChange::Cut(const CatalogTail& tail, bool fileList) {
  struct FileCut {
    CatalogFile file;
    bool cut;
    std::int64_t from;    // the length kept
    std::int64_t before;  // the length the tail was read from
  };
  const FileCut cuts[] = {
      {CatalogFile::Disks, tail.DiskKeptBytes() != tail.diskBytes, tail.DiskKeptBytes(), tail.diskBytes},
      {CatalogFile::Files, fileList && tail.FileKeptBytes() != tail.fileBytes, tail.FileKeptBytes(), tail.fileBytes}};
  // Both lengths are looked at before anything is kept or cut.
  for (const FileCut& c : cuts) {
    if (!c.cut) continue;
    if (!Open(c.file)) return false;
    if (SideOf(c.file).lengthAtOpen != c.before)
      return Fail(SideOf(c.file).file->Name() + ": changed since it was read; nothing cut");
  }
  for (const FileCut& c : cuts) {
    if (!c.cut) continue;
    Side& side = SideOf(c.file);
    std::string bytes;
    if (!side.file->ReadAt(c.from, static_cast<std::size_t>(c.before - c.from), bytes)) return Fail(side.file->error());
    if (!KeepBytes(c.file, c.from, std::move(bytes))) return false;
    side.written = side.unsynced = true;
  }
  std::string error;
  if (!CutToTail(cuts[0].cut ? disks_.file.get() : nullptr, cuts[1].cut ? files_.file.get() : nullptr, tail, error))
    return Fail(std::move(error));
  disks_.unsynced = files_.unsynced = false;  // each file cut is synced
  return true;
}

bool CatalogChange::WriteRecords(CatalogFile which, std::int32_t firstRecordNumber, std::string_view packed) {
  const std::string name = CatalogFileName(base_, which);
  const int length = RecordLengthOf(which);
  if (packed.size() % static_cast<std::size_t>(length) != 0)
    return Fail(name + ": " + std::to_string(packed.size()) + " bytes are not whole records");
  const std::int64_t last =
      static_cast<std::int64_t>(firstRecordNumber) + static_cast<std::int64_t>(packed.size() / length) - 1;
  const std::int32_t highest = which == CatalogFile::Disks ? HighestDiskNumber : HighestFileRecordNumber;
  if (firstRecordNumber < 1 || last > highest)
    return Fail(name + ": the file cannot hold record " +
                std::to_string(firstRecordNumber < 1 ? firstRecordNumber : last));
  if (packed.empty()) return true;
  if (!Open(which)) return false;
  Side& side = SideOf(which);
  const std::int64_t offset = (static_cast<std::int64_t>(firstRecordNumber) - 1) * length;
  // What the write covers of the file as it was is kept to put back.
  const std::int64_t overwritten =
      std::min<std::int64_t>(static_cast<std::int64_t>(packed.size()), side.lengthAtOpen - offset);
  std::string overwrittenBytes;
  if (overwritten > 0 && !side.file->ReadAt(offset, static_cast<std::size_t>(overwritten), overwrittenBytes))
    return Fail(side.file->error());
  if (!KeepBytes(which, offset, std::move(overwrittenBytes))) return false;
  side.written = side.unsynced = true;
  return side.file->WriteAt(offset, packed) || Fail(side.file->error());
}

bool CatalogChange::Sync(CatalogFile which) {
  Side& side = SideOf(which);
  if (!side.file) return true;
  if (!side.file->Sync()) return Fail(side.file->error());
  side.unsynced = false;
  return true;
}

CatalogWrite CatalogChange::Finish() {
  // Nothing written unsynced may outlive the journal that undoes it.
  for (CatalogFile which : {CatalogFile::Disks, CatalogFile::Files})
    if (SideOf(which).unsynced && !Sync(which)) return Undo();
  if (!SyncSums()) return Undo();
  if (!journal_.End()) {
    Fail(journal_.error());
    return Undo();
  }
  ended_ = true;
  // Everything is synced: a close that fails loses nothing.
  for (Side* side : {&disks_, &files_, &sums_})
    if (side->file) (void)side->file->Close();
  hold_.reset();
  return {};
}

bool CatalogChange::PutBack(Side& side, std::string& error) {
  if (&side == &sums_ && side.file && (side.written || sumsCreated_)) {
    // Only appended to: cut back to its length, or removed when made here.
    if (sumsCreated_) {
      (void)side.file->Close();
      return OpenFile::Remove(SumsFileName(base_), error);
    }
    const bool back = side.file->Truncate(side.lengthAtOpen) && side.file->Sync();
    if (!back) error = side.file->error();
    return back;
  }
  if (!side.file || !side.written) return true;
  // Every step is tried, even after one failed: the more is put back, the
  // less is wrong.
  bool back = true;
  auto step = [&](bool done) {
    if (!done && back) error = side.file->error();
    back = back && done;
  };
  for (auto kept = side.kept.rbegin(); kept != side.kept.rend(); ++kept)
    step(side.file->WriteAt(kept->offset, kept->bytes));
  step(side.file->Truncate(side.lengthAtOpen));
  step(side.file->Sync());
  return back;
}

CatalogWrite CatalogChange::Undo() {
  ended_ = true;
  CatalogWrite result{false, error_.empty() ? "the change was not finished" : error_, true};
  // The disk file first: its records are what make a disk.
  for (Side* side : {&disks_, &files_, &sums_}) {
    std::string failed;
    if (!PutBack(*side, failed)) {
      result.restored = false;
      result.error += "; putting it back failed: " + failed;
    }
    if (side->file) (void)side->file->Close();
  }
  // Put back whole, the change is over; otherwise its journal stays, and
  // the next change puts back what this one could not.
  // A journal that cannot be removed after all was put back is harmless:
  // played back, it puts back what is already there.
  if (result.restored && !journal_.End()) result.error += "; " + journal_.error();
  if (!result.restored && journal_.Started())
    result.error += "; the next change to the catalogue puts it back (" + JournalFileName(base_) + ")";
  hold_.reset();
  return result;
}

}  // namespace calvo
