// The check's finding of a disk that reads as removed while the file
// records it claims are live: a disk saved under a name (or description)
// holding "DELETED", which the readers take for the removal mark
// (catalog/removal_mark.h). No search or listing shows its files, yet they
// are the disk's, so --repair never marks them removed: a person renames
// the disk (Edit in the record browser) or removes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_check.h"

namespace calvo {

// A disk record that holds its number, reads as removed and claims files.
struct RemovedNameClaim {
  std::int32_t disk = 0;
  std::int64_t first = 0, last = 0;
};

// True, with the claim, for such a record (n its record number). A disk
// removed by the program never claims files: its FirstFile and LastFile
// are blank.
bool ClaimsFilesUnderRemovedName(std::string_view diskRecord, std::int32_t n, RemovedNameClaim& claim);

// Reads the claimed records of each disk from "<base>.FIL" and adds one
// LiveFilesOfRemovedName finding for each disk with a live record among
// them (other: how many). Empty, or why the file list could not be read.
std::string FindLiveFilesOfRemovedNames(std::string_view base, const std::vector<RemovedNameClaim>& claims,
                                        std::vector<CatalogFinding>& found);

// What the finding says, after "CAT.FIL records a-b: ".
std::string LiveFilesOfRemovedNameText(const CatalogFinding& finding);

}  // namespace calvo
