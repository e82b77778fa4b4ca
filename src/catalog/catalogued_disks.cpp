/*
 * Scans the disk file once and packs the kept records end to end in one string.
 */
#include "catalog/catalogued_disks.h"

namespace calvo {

ScanResult CataloguedDisks::Read(std::string_view base, const Keep& keep) {
  disks_.clear();
  store_.clear();
  return ScanRecords(base, CatalogFile::Disks, [&](std::int32_t n, std::string_view record) {
    if (n > HighestDiskNumber) return false;
    if (!IsCataloguedDisk(record, n) || (keep && !keep(n))) return true;
    // Taken before the append, so the offset is where this record will begin.
    disks_.push_back({n, ClaimedFileRange(record), store_.size()});
    store_.append(record);
    return true;
  });
}

}  // namespace calvo
