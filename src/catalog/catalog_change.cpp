#include "catalog/catalog_change.h"

#include <algorithm>
#include <utility>

#include "catalog/open_catalog_file.h"
#include "catalog/records.h"

namespace calvo {

CatalogHold::CatalogHold(std::string_view base, int waitMs)
    : lock_(std::make_unique<CatalogLock>(CatalogFileName(base, CatalogFile::Disks), waitMs)) {
  if (!lock_->Held()) error_ = lock_->error();
}

CatalogHold::~CatalogHold() = default;

CatalogChange::CatalogChange(std::string_view base)
    : base_(base), lock_(std::make_unique<CatalogLock>(CatalogFileName(base_, CatalogFile::Disks), CatalogLockWaitMs)) {}

CatalogChange::~CatalogChange() {
  if (!ended_) (void)Undo();
}

bool CatalogChange::Fail(std::string error) {
  error_ = std::move(error);
  return false;
}

bool CatalogChange::Locked() { return (lock_ && lock_->Held()) || Fail(lock_ ? lock_->error() : "the change has ended"); }

bool CatalogChange::Open(CatalogFile which) {
  Side& side = SideOf(which);
  if (side.file) return true;
  if (!Locked()) return false;
  side.file = std::make_unique<OpenFile>(CatalogFileName(base_, which), true, false);
  if (!side.file->IsOpen() || !side.file->Length(side.lengthAtOpen)) {
    std::string error = side.file->error();
    side.file.reset();
    return Fail(std::move(error));
  }
  return true;
}

std::int64_t CatalogChange::LengthAtOpen(CatalogFile which) const { return SideOf(which).lengthAtOpen; }

bool CatalogChange::Mend(CatalogTail& tail, bool fileList) {
  if (!Locked()) return false;
  CatalogRead<CatalogTail> read = ReadCatalogTail(base_);
  if (!read.ok()) return Fail(std::move(read.error));
  tail = read.value;
  return Cut(tail, fileList);
}

bool CatalogChange::Cut(const CatalogTail& tail, bool fileList) {
  std::string error;
  const bool cutDisks = tail.DiskKeptBytes() != tail.diskBytes;
  const bool cutFiles = fileList && tail.FileKeptBytes() != tail.fileBytes;
  if ((cutDisks && !Open(CatalogFile::Disks)) || (cutFiles && !Open(CatalogFile::Files))) return false;
  if (!CutToTail(cutDisks ? disks_.file.get() : nullptr, cutFiles ? files_.file.get() : nullptr, tail, error))
    return Fail(std::move(error));
  if (cutDisks) disks_.lengthAtOpen = tail.DiskKeptBytes();
  if (cutFiles) files_.lengthAtOpen = tail.FileKeptBytes();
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
  if (overwritten > 0) {
    Kept kept{offset, {}};
    if (!side.file->ReadAt(offset, static_cast<std::size_t>(overwritten), kept.bytes)) return Fail(side.file->error());
    side.kept.push_back(std::move(kept));
  }
  side.written = true;
  return side.file->WriteAt(offset, packed) || Fail(side.file->error());
}

bool CatalogChange::Sync(CatalogFile which) {
  Side& side = SideOf(which);
  if (!side.file) return true;
  return side.file->Sync() || Fail(side.file->error());
}

CatalogWrite CatalogChange::Finish() {
  ended_ = true;
  // Everything is synced: a close that fails loses nothing.
  for (Side* side : {&disks_, &files_})
    if (side->file) (void)side->file->Close();
  lock_.reset();
  return {};
}

bool CatalogChange::PutBack(Side& side, std::string& error) {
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
  for (Side* side : {&disks_, &files_}) {
    std::string failed;
    if (!PutBack(*side, failed)) {
      result.restored = false;
      result.error += "; putting it back failed: " + failed;
    }
    if (side->file) (void)side->file->Close();
  }
  lock_.reset();
  return result;
}

}  // namespace calvo
