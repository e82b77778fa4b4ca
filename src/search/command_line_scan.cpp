#include "search/command_line_scan.h"

#include <limits>

#include "catalog/catalog_files.h"
#include "catalog/records.h"

namespace {

// Makes the file before the scanner opens it, which only reads.
std::string MadeIfMissing(const CommandLineQuery& query) {
  CatalogWrite made = CreateCatalogFile(query.DatabaseName, query.Kind);
  return made ? std::string() : made.error;
}

}  // namespace

CommandLineScan::CommandLineScan(const CommandLineQuery& query)
    : query_(query), error_(MadeIfMissing(query)), scanner_(query.DatabaseName, query.Kind) {
  if (!IsOpen()) return;
  // Disk records are counted whole, a partial last one ignored; file
  // records by the rounded count the scanner gives, so a partial last one
  // of more than half a record is one more record.
  lastRecord_ = query.Kind == CatalogFile::Disks
                    ? WholeRecordCount(scanner_.LengthBytes(), DiskRecordLength)
                    : std::numeric_limits<std::int32_t>::max();
}
