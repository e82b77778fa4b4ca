#include "acquire/batch_add_saves.h"

#include <utility>

#include "acquire/disk_number.h"
#include "acquire/walk_sums.h"
#include "catalog/catalog_change.h"
#include "catalog/catalog_patient_hold.h"
#include "catalog/catalog_tail.h"
#include "catalog/save_disks.h"
#include "forms/open_database.h"
#include "catalog/shared_state.h"

namespace calvo {

namespace {

// About 4 MB of file records waiting at most.
constexpr std::int64_t MostWaitingLines = 4 * 1024 * 1024 / FileRecordLength;

}  // namespace

CatalogWrite WaitingDisks::Mend() {
  if (CatalogWrite made = CreateCatalogFiles(base_); !made) return made;
  if (!JournalExists(base_)) return {};
  // A change cut short left its journal: holding the catalogue (waiting for
  // another program's change as Save() does) puts it back.
  const std::unique_ptr<CatalogHold> hold = HoldCatalogPatiently(base_);
  if (!hold->Held()) return CatalogWrite{false, hold->error()};
  return {};
}

CatalogWrite WaitingDisks::Recount() {
  if (CatalogWrite counted = RecountCatalogue(); !counted) return counted;
  // RecountCatalogue leaves its results in the shared state.
  nextDisk_ = NextDiskRecord;
  nextFile_ = NextFileRecord;
  return {};
}

std::string WaitingDisks::NextDiskNo() const {
  // With 12 as the next number and three disks waiting, this proposes 15.
  return ProposedDiskNumber(nextDisk_ + static_cast<std::int32_t>(disks_.size()));
}

bool WaitingDisks::LinesFit(std::size_t lines) const {
  return nextFile_ >= 1 && nextFile_ + waitingLines_ + static_cast<std::int64_t>(lines) - 1 <= HighestFileRecordNumber;
}

void WaitingDisks::Add(WaitingDisk disk) {
  waitingLines_ += static_cast<std::int64_t>(disk.lines.size());
  disks_.push_back(std::move(disk));
}

int WaitingDisks::IndexOf(const std::string& diskNo) const {
  for (std::size_t i = 0; i < disks_.size(); ++i)
    if (disks_[i].record.DiskNo == diskNo) return static_cast<int>(i);
  return -1;
}

bool WaitingDisks::Due() const {
  if (disks_.empty()) return false;
  return static_cast<std::int32_t>(disks_.size()) >= MostDisksPerSave || waitingLines_ >= MostWaitingLines;
}

CatalogWrite WaitingDisks::Save(std::vector<WaitingDisk>& saved) {
  saved.clear();
  if (disks_.empty()) return {};
  std::vector<NewDisk> batch;
  batch.reserve(disks_.size());
  // Numbered as new and movable: when another program saved disks under
  // their numbers meanwhile, the batch goes past them, and each disk's
  // record holds the number it was saved under.
  std::vector<std::optional<DiskSums>> sums;
  std::vector<std::vector<FileSums>> files;
  for (const WaitingDisk& disk : disks_) {
    sums.push_back(TakenDiskSums(disk.sums));
    files.push_back(disk.fileSums.Take());
  }
  for (std::size_t i = 0; i < disks_.size(); ++i) {
    const WaitingDisk& disk = disks_[i];
    batch.push_back(
        NewDisk{static_cast<std::int32_t>(LeadingNumber(disk.record.DiskNo)), disk.record, disk.lines, true, true});
    batch.back().sums = sums[i] ? &*sums[i] : nullptr;
    batch.back().fileSums = files[i];
    batch.back().match = disk.match ? &*disk.match : nullptr;
  }
  // Another batch saving into the catalogue is waited for as long as it
  // goes on saving.
  const std::unique_ptr<CatalogHold> hold = HoldCatalogPatiently(base_);
  if (!hold->Held()) return CatalogWrite{false, hold->error()};
  CatalogWrite written = SaveNewDisks(base_, batch);
  if (!written) return written;
  for (std::size_t i = 0; i < disks_.size(); ++i) disks_[i].record = batch[i].record;
  saved = std::move(disks_);
  disks_.clear();
  waitingLines_ = 0;
  return Recount();
}

}  // namespace calvo
