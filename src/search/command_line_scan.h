// The one pass of a search from the shell over the file it names, shared by
// the screen and the plain output: every record in order, the listed ones
// handed on as their bytes.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/record_scanner.h"
#include "search/command_line_matches.h"
#include "search/command_line_query.h"

class CommandLineScan {
 public:
  // Makes the file empty when it is missing, then opens it for reading.
  explicit CommandLineScan(const CommandLineQuery& query);

  // False when the file could not be made or opened; error() says why.
  bool IsOpen() const { return error_.empty() && scanner_.IsOpen(); }
  const std::string& error() const { return error_.empty() ? scanner_.error() : error_; }

  // Calls listed(recordBytes) for every record the search lists, in record
  // order, until it returns false. False when a read failed (error() says
  // why); what was listed before stays listed.
  template <typename Listed>
  bool ForEachListed(Listed&& listed);

 private:
  const CommandLineQuery& query_;
  std::string error_;
  RecordScanner scanner_;
  std::int32_t lastRecord_ = 0;  // the records the search looks at
};

template <typename Listed>
bool CommandLineScan::ForEachListed(Listed&& listed) {
  if (!IsOpen()) return false;
  RecordBlock block;
  bool disks = query_.Kind == CatalogFile::Disks;
  while (scanner_.NextBlock(block)) {
    for (std::int32_t i = 0; i < block.recordCount; ++i) {
      std::int32_t number = block.firstRecordNumber + i;
      if (number > lastRecord_) return true;
      std::string_view record = block.Record(i);
      bool shown = disks ? DiskRecordMatches(record, number, query_) : FileRecordMatches(record, query_);
      if (shown && !listed(record)) return true;
    }
  }
  return !scanner_.Failed();
}
