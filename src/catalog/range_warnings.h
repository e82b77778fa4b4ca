// Disks whose file records reach past the end of the file list: a file list
// cut short, or lost and made again empty. Every reader shows such a disk
// with fewer files than it had, or none; the commands that serve other
// programs (the export, the duplicates list, the search from the shell)
// say so on standard error, so the loss is not silent. The screens show
// the disks as they always have.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace calvo {

// The warning lines, each ending in a newline: one for each such disk (at
// most 'most'), then one saying how many more there are. None when every
// range lies within the file, and none when the catalogue cannot be read
// (the command reports that itself).
std::vector<std::string> RangePastFileEndWarnings(std::string_view base, std::size_t most = 5);
// The same lines written to 'err'.
void WarnOfRangesPastFileEnd(std::string_view base, std::FILE* err = stderr);

// Before a command that only reads: what a change cut short by a crash
// left is put back (SettleCatalog, catalog/catalog_change.h), so the
// catalogue reads as before that change; where it cannot be put back
// here, 'err' says that an unfinished change is pending and how to mend
// it, and the catalogue is read as it is.
void SettleForReading(std::string_view base, std::FILE* err = stderr);

}  // namespace calvo
