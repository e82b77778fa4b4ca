#include "search/command_line_scan.h"

#include <limits>

#include "catalog/catalog_files.h"
#include "catalog/record_scanner.h"
#include "catalog/records.h"
#include "search/command_line_matches.h"

namespace {

// Makes the file before the scanner opens it, which only reads.
std::string MadeIfMissing(const CommandLineQuery& query) {
  CatalogWrite made = CreateCatalogFile(query.DatabaseName, query.Kind);
  return made ? std::string() : made.error;
}

}  // namespace

CommandLineScan::CommandLineScan(const CommandLineQuery& query)
    : query_(query), error_(MadeIfMissing(query)) {
  if (!error_.empty()) return;
  scanner_ = std::make_unique<RecordScanner>(query.DatabaseName, query.Kind);
  if (!scanner_->IsOpen()) return;
  // Disk records are counted whole, a partial last one ignored; file
  // records by the rounded count the scanner gives, so a partial last one
  // of more than half a record is one more record.
  lastRecord_ = query.Kind == CatalogFile::Disks
                    ? WholeRecordCount(scanner_->LengthBytes(), DiskRecordLength)
                    : std::numeric_limits<std::int32_t>::max();
}

CommandLineScan::~CommandLineScan() = default;

bool CommandLineScan::IsOpen() const { return error_.empty() && scanner_->IsOpen(); }

const std::string& CommandLineScan::error() const {
  return error_.empty() ? scanner_->error() : error_;
}

bool CommandLineScan::ForEachListed(const std::function<bool(std::string_view)>& listed) {
  if (!IsOpen()) return false;
  RecordBlock block;
  bool disks = query_.Kind == CatalogFile::Disks;
  while (scanner_->NextBlock(block)) {
    for (std::int32_t i = 0; i < block.recordCount; ++i) {
      std::int32_t number = block.firstRecordNumber + i;
      if (number > lastRecord_) return true;
      std::string_view record = block.Record(i);
      bool shown = disks ? CommandLineListsDisk(record, number, query_) : CommandLineListsFile(record, query_);
      if (shown && !listed(record)) return true;
    }
  }
  return !scanner_->Failed();
}
