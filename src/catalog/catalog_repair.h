// Mending what a check of the catalogue found unambiguous (see
// catalog_check.h), after a copy of both files is safe beside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_check.h"

namespace calvo {

struct [[nodiscard]] CatalogRepair {
  bool ok = true;
  std::string error;              // why it stopped, empty when ok
  std::vector<std::string> done;  // one line for each thing done, in order
};

// "<base>.DSK.bak" and "<base>.FIL.bak", the copies a repair makes first.
std::string BackupFileName(std::string_view base, CatalogFile file);

// Copies "<base>.DSK" and "<base>.FIL" (when there is one) to their backup
// names - refused, with nothing written, when either backup exists - then
// cuts each file to the length the check keeps (one change) and rewrites
// the runs the check marks as removal marks, in place (records are never
// renumbered), every run in one further change that lands whole or not
// at all.
// Refused before the first write when a file's length is no longer the
// one the check read. A failure part way says what was done before it;
// the backups then hold the catalogue as it was.
CatalogRepair RepairCatalog(std::string_view base, const CatalogCheck& check);

}  // namespace calvo
