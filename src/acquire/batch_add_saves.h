// The disks of a batch add waiting to be saved together: their file
// records of several disks in one write and one sync, then their disk
// records in one write and one sync (SaveNewDisks), instead of two syncs
// a disk. All or nothing for the whole batch: a failed or interrupted save
// leaves nothing that a reader takes for a disk, and a disk is reported
// only once it is on the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <future>
#include <optional>

#include "catalog/catalog_files.h"
#include "catalog/catalog_sums.h"
#include "catalog/record_layout.h"
#include "acquire/walk_sums.h"
#include "drives/drives.h"

namespace calvo {

struct WaitingDisk {
  std::string path;
  DiskRecord record;  // DiskNo set; FirstFile and LastFile set by the save
  std::vector<std::string> lines;
  // The hashes its walk took (the disk's taken in the background, waited
  // for by the save), saved with it into the sidecar.
  std::shared_future<DiskDigests> sums;
  PendingFileSums fileSums;        // one per line, or none
  std::optional<DiskMatch> match;  // --identify: what a list says it is
};

class WaitingDisks {
 public:
  explicit WaitingDisks(std::string base) : base_(std::move(base)) {}

  // Makes a missing file of the catalogue and puts back what a change that
  // never finished left (its journal), waiting for another program's change
  // as Save() does.
  CatalogWrite Mend();
  // Takes the next disk and file record numbers from the catalogue as it
  // is (RecountCatalogue): the disk number proposed exactly as the form
  // proposes it, file records past the end and past every claimed range.
  CatalogWrite Recount();
  // The disk number the next disk gets: the one after those waiting; ""
  // when the catalogue has no five-digit number left.
  std::string NextDiskNo() const;
  // Whether a disk of this many file lines still fits below the highest
  // file record number, after those waiting.
  bool LinesFit(std::size_t lines) const;

  void Add(WaitingDisk disk);
  // The place among those waiting of the disk numbered diskNo; -1: none.
  int IndexOf(const std::string& diskNo) const;
  bool Empty() const { return disks_.empty(); }
  // Time to save: a full batch, MostDisksPerSave disks or 4 MB of file
  // records.
  bool Due() const;

  // Saves every waiting disk in one change; on success 'saved' holds them
  // (with their ranges, and their DiskNo the number each was saved under:
  // past the disks another program saved meanwhile) and nothing waits.
  // Then recounts. Another program's change is waited for as long as it
  // goes on (HoldCatalogPatiently).
  CatalogWrite Save(std::vector<WaitingDisk>& saved);

 private:
  std::string base_;
  std::vector<WaitingDisk> disks_;
  std::int32_t nextDisk_ = 0;
  std::int64_t nextFile_ = 0;
  std::int64_t waitingLines_ = 0;
};

}  // namespace calvo
