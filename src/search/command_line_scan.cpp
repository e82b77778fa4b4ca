#include "search/command_line_scan.h"

#include "catalog/catalog_files.h"
#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"

namespace calvo {

namespace {

// Makes the file before the scanner opens it, which only reads.
std::string MadeIfMissing(const CommandLineQuery& query) {
  CatalogWrite made = CreateCatalogFile(query.databaseName, query.kind);
  return made ? std::string() : made.error;
}

}  // namespace

CommandLineScan::CommandLineScan(const CommandLineQuery& query) : query_(query), error_(MadeIfMissing(query)) {
  if (!error_.empty()) return;
  // Disk records are counted whole, a partial last one ignored; file
  // records by the rounded count, so a partial last one of more than half
  // a record is one more record.
  scanner_ = std::make_unique<RecordScanner>(
      query.databaseName, query.kind,
      query.kind == CatalogFile::Disks ? RecordsToScan::WholeRecords : RecordsToScan::RoundedCount);
}

CommandLineScan::~CommandLineScan() = default;

bool CommandLineScan::IsOpen() const { return error_.empty() && scanner_->IsOpen(); }

const std::string& CommandLineScan::error() const { return error_.empty() ? scanner_->error() : error_; }

}  // namespace calvo
