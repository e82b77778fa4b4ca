#include "export/catalog_walk.h"

#include <vector>

#include "catalog/record_scanner.h"
#include "catalog/records.h"

namespace calvo {

namespace {

struct DiskRange {
  std::int32_t number;
  ClaimedFiles files;
  std::size_t offset;  // of its record in the store
};

}  // namespace

WalkResult WalkCatalog(std::string_view base, CatalogVisitor& visitor) {
  WalkResult result;
  std::string store;  // the catalogued disk records, one after the other
  std::vector<DiskRange> disks;
  ScanResult diskScan = ScanRecords(base, CatalogFile::Disks, [&](std::int32_t n, std::string_view record) {
    if (!IsCataloguedDisk(record, n)) return true;
    disks.push_back({n, ClaimedFileRange(record), store.size()});
    store.append(record);
    return true;
  });
  if (!diskScan.ok()) {
    result.error = diskScan.error;
    return result;
  }

  RecordScanner files(base, CatalogFile::Files);
  if (!files.IsOpen()) {
    result.error = files.error();
    return result;
  }
  visitor.Begin(files.RecordTotal());
  for (const DiskRange& disk : disks) {
    visitor.BeginDisk(disk.number, std::string_view(store).substr(disk.offset, DiskRecordLength));
    ++result.disks;
    bool read = files.ReadRange(disk.files.first, disk.files.last, [&](std::int32_t, std::string_view record) {
      if (FileEntryIsDeleted(record)) return;
      visitor.FileLine(RecordField(record, FileRecordOffset::FileEntry));
      ++result.fileLines;
    });
    visitor.EndDisk();
    if (!read) {
      result.error = files.error();
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace calvo
