// The one pass of a search from the shell over the file it names, shared by
// the screen and the plain output: every record in order, the listed ones
// handed on as their bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalog/record_scanner.h"
#include "catalog/record_layout.h"
#include "search/command_line_matches.h"
#include "search/command_line_query.h"
#include "search/record_hits.h"

namespace calvo {

class CommandLineScan {
 public:
  // Makes the file empty when it is missing, then opens it for reading.
  explicit CommandLineScan(const CommandLineQuery& query);
  ~CommandLineScan();
  CommandLineScan(const CommandLineScan&) = delete;
  CommandLineScan& operator=(const CommandLineScan&) = delete;

  // False when the file could not be made or opened; error() says why.
  bool IsOpen() const;
  const std::string& error() const;

  // Calls listed(recordBytes) for every record the search lists, in record
  // order, until it returns false. False when a read failed (error() says
  // why); what was listed before stays listed.
  template <typename Listed>
  bool ForEachListed(Listed&& listed);

 private:
  const CommandLineQuery& query_;
  std::string error_;
  std::unique_ptr<RecordScanner> scanner_;
};

template <typename Listed>
bool CommandLineScan::ForEachListed(Listed&& listed) {
  if (!IsOpen()) return false;
  const bool disks = query_.kind == CatalogFile::Disks;
  // Only a record holding the word within the searched columns is tested
  // by the full rules.
  const std::size_t searched =
      disks ? static_cast<std::size_t>(DiskRecordOffset::DiskType.offset + DiskRecordOffset::DiskType.width)
            : static_cast<std::size_t>(FileRecordOffset::FileEntry.width);
  const TextFinder finder(query_.searchWord);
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

}  // namespace calvo
