/*
 * Joins the disk records and the file records into one stream of visitor calls, so a visitor needs
 * no knowledge of the two files or their ranges.
 */
#include "export/catalog_walk.h"

#include "catalog/catalogued_disks.h"
#include "catalog/record_scanner.h"
#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"

namespace calvo {

WalkResult WalkCatalog(std::string_view base, CatalogVisitor& visitor) {
  WalkResult result;
  CataloguedDisks disks;
  // Both files are opened before the visitor hears anything, so a failure up to here returns
  // without a single visitor call.
  if (ScanResult diskScan = disks.Read(base); !diskScan.ok()) {
    result.error = diskScan.error;
    return result;
  }

  RecordScanner files(base, CatalogFile::Files);
  if (!files.IsOpen()) {
    result.error = files.error();
    return result;
  }
  visitor.Begin(files.RecordTotal());
  // The sidecar adds to what is written; one that cannot be read adds nothing.
  CatalogRead<CatalogSums> sums = ReadCatalogSums(base);
  visitor.Sums(sums.value);
  for (const CataloguedDisk& disk : disks.disks()) {
    visitor.BeginDisk(disk.number, disks.Record(disk));
    ++result.disks;
    bool read = files.ReadRange(disk.files.first, disk.files.last, [&](std::int32_t number, std::string_view record) {
      if (FileEntryIsDeleted(record)) return;
      visitor.FileLineAt(number, RecordField(record, FileRecordOffset::FileEntry));
      ++result.fileLines;
    });
    visitor.EndDisk();
    // Checked only after EndDisk, so a visitor can close the disk even when its range broke off;
    // result.disks already counts that disk.
    if (!read) {
      result.error = files.error();
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace calvo
