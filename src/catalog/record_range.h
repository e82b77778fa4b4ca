// Runs of records picked by number from one catalogue file kept open: a
// disk's file records, a range of disks for labels. One read per run, never
// one call per record. The file is closed when the reader goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog_names.h"
#include "catalog/record_scanner.h"

class OpenFile;

class RecordRangeReader {
 public:
  // Opens by the rules of every catalogue file; IsOpen() says whether it did.
  RecordRangeReader(std::string_view base, CatalogFile file);
  ~RecordRangeReader();
  RecordRangeReader(const RecordRangeReader&) = delete;
  RecordRangeReader& operator=(const RecordRangeReader&) = delete;

  bool IsOpen() const { return opened_; }
  const std::string& error() const { return error_; }
  // The record count of the length at the open (a partial last record of
  // more than half a record counts, blank-padded).
  std::int32_t RecordTotal() const { return recordTotal_; }

  // Records first..last, cut to 1..RecordTotal(); an empty block when
  // nothing is left. False on a read failure. The block's bytes last until
  // the next call.
  bool Read(std::int64_t first, std::int64_t last, RecordBlock& block);

 private:
  std::unique_ptr<OpenFile> file_;
  std::string buffer_;
  int recordLength_ = 0;
  std::int64_t lengthBytes_ = 0;
  std::int32_t recordTotal_ = 0;
  bool opened_ = false;
  std::string error_;
};
