#include "catalog/range_warnings.h"

#include "catalog/catalog_change.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_names.h"
#include "catalog/open_catalog_file.h"
#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"

namespace calvo {

std::vector<std::string> RangePastFileEndWarnings(std::string_view base, std::size_t most) {
  std::vector<std::string> warnings;
  const std::string fileList = CatalogFileName(base, CatalogFile::Files);
  // A missing file list holds no records.
  std::int64_t length = 0;
  if (!OpenFile(fileList, false).LengthOrMissing(length)) return warnings;
  const std::int32_t records = RoundedRecordCount(length, FileRecordLength);
  std::size_t found = 0;
  // Over the fields in place: the search from the shell runs this before
  // every search, so it costs a pass at the speed of reading.
  const ScanResult scanned = ScanRecords(base, CatalogFile::Disks, [&](std::int32_t number, std::string_view record) {
    // The records the walks read for the disk: a range that claims none
    // (last before first) lies past no end.
    const ClaimedFiles claimed = ClaimedFileRange(record);
    if (claimed.last < claimed.first || claimed.last <= records) return true;
    if (!IsCataloguedDisk(record, number)) return true;
    if (++found <= most)
      warnings.push_back("calvodir: warning: disk " + std::string(RecordField(record, DiskRecordOffset::DiskNo)) +
                         " claims file records " + std::to_string(claimed.first) + " to " +
                         std::to_string(claimed.last) + ", past the end of " + fileList + " (" +
                         std::to_string(records) + " records): some or all of its files are missing\n");
    return true;
  });
  if (!scanned.ok()) return {};
  if (found > most)
    warnings.push_back("calvodir: warning: " + std::to_string(found - most) +
                       " more disks claim file records past the end of " + fileList + "\n");
  return warnings;
}

void WarnOfRangesPastFileEnd(std::string_view base, std::FILE* err) {
  for (const std::string& warning : RangePastFileEndWarnings(base)) std::fputs(warning.c_str(), err);
}

void SettleForReading(std::string_view base, std::FILE* err) {
  // Another program at work is not waited for: its journal is its own.
  const CatalogWrite settled = SettleCatalog(base, 0);
  if (!settled) std::fprintf(err, "calvodir: %s\n", settled.error.c_str());
}

}  // namespace calvo
