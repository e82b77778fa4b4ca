// Mending what a check of the catalogue found unambiguous (see
// catalog_check.h), after a copy of both files is safe beside them
// (catalog_backup.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_backup.h"
#include "catalog/catalog_change.h"
#include "catalog/catalog_check.h"

namespace calvo {

struct [[nodiscard]] CatalogRepair {
  bool ok = true;
  std::string error;              // why it stopped, empty when ok
  std::vector<std::string> done;  // one line for each thing done, in order
};

// One repair of catalogue 'base', from its first read to its last write:
// it holds the catalogue (CatalogHold) for as long as it lives, so that
// another program's change never lands between the check it acts on and
// its writes, and what it mends is what its own check read.
class CatalogRepairer {
 public:
  explicit CatalogRepairer(std::string_view base, int waitMs = CatalogLockWaitMs);
  ~CatalogRepairer();
  CatalogRepairer(const CatalogRepairer&) = delete;
  CatalogRepairer& operator=(const CatalogRepairer&) = delete;

  // False when another program held the catalogue all the while: error().
  bool Held() const { return hold_->Held(); }
  const std::string& error() const { return hold_->error(); }

  // Checks the catalogue as it is now, under the hold; Repair() acts on
  // the last check made here.
  const CatalogRead<CatalogCheck>& Check();

  // Mends what the check marks mended (with force, what it marks forced
  // too, said first), each line also given to 'say' as it happens:
  //  1. the backups: for each file, one that still holds everything the
  //     file holds (BackupState::HoldsAll: a repair stopped part way left
  //     it) is kept; any other file of a backup's name refuses the repair
  //     before anything is written; a missing one is made;
  //  2. in one change, both files cut to the lengths the check keeps and
  //     the runs it marks rewritten as removal marks, in place (records
  //     are never renumbered).
  // A failure part way says what was done before it; the backups then
  // hold the catalogue as it was.
  CatalogRepair Repair(bool force, const std::function<void(const std::string&)>& say = {});

 private:
  std::string base_;
  std::unique_ptr<CatalogHold> hold_;
  CatalogRead<CatalogCheck> check_;
};

// A check and the repair of what it found, under one hold.
CatalogRepair RepairCatalog(std::string_view base, bool force = false);

}  // namespace calvo
