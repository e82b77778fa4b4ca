#include "search/command_line_scan.h"

#include "catalog/catalog_files.h"
#include "catalog/record_scanner.h"
#include "catalog/records.h"
#include "search/command_line_matches.h"
#include "search/record_hits.h"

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
  // Disk records are counted whole, a partial last one ignored; file
  // records by the rounded count, so a partial last one of more than half
  // a record is one more record.
  scanner_ = std::make_unique<RecordScanner>(
      query.DatabaseName, query.Kind,
      query.Kind == CatalogFile::Disks ? RecordsToScan::WholeRecords : RecordsToScan::RoundedCount);
}

CommandLineScan::~CommandLineScan() = default;

bool CommandLineScan::IsOpen() const { return error_.empty() && scanner_->IsOpen(); }

const std::string& CommandLineScan::error() const {
  return error_.empty() ? scanner_->error() : error_;
}

bool CommandLineScan::ForEachListed(const std::function<bool(std::string_view)>& listed) {
  if (!IsOpen()) return false;
  bool disks = query_.Kind == CatalogFile::Disks;
  const std::string& word = query_.SearchWord;
  // Only a record holding the word within the searched columns is tested
  // by the full rules.
  const std::size_t searched = disks ? static_cast<std::size_t>(DiskRecordOffset::DiskType.offset + DiskRecordOffset::DiskType.width)
                                     : static_cast<std::size_t>(FileRecordOffset::FileEntry.width);
  const TextFinder finder(word);
  RecordBlock block;
  while (scanner_->NextBlock(block)) {
    bool more = ForEachRecordHolding(block, finder, searched, [&](std::int32_t number, std::string_view record) {
      bool shown = disks ? CommandLineListsDisk(record, number, query_) : CommandLineListsFile(record, query_);
      return !shown || listed(record);
    });
    if (!more) return true;
  }
  return !scanner_->Failed();
}
