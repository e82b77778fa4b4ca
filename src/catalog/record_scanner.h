// Reading every record of a catalogue file from the first to the last, in
// large blocks: one open, one read per block of a few thousand records,
// never one call per record. The searches, the command-line search, the
// listings and the export read through this.
//
// What a scan gives is the file as its length was at the open: the
// rounded record count of that length (a trailing partial record of more
// than half a record is given blank-padded to its full length, one of less
// than half is not given, and one of exactly half only after an odd number
// of whole records, as the count rounds a half to even), or on request
// only its whole records. Bytes added later are not read. A file that
// shrinks during the scan ends the scan where its bytes now end, by the
// same rule for what is left of a record there. Records are given exactly
// as stored: gap records (never written, often zero bytes), removed
// records and damaged bytes alike; the caller applies the validity rules
// it needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog_names.h"

namespace calvo {

class OpenFile;

// How many records a scan gives: the record count (RoundedRecordCount,
// what the screens use), or only the records wholly in the file
// (WholeRecordCount, a partial last record never given).
enum class RecordsToScan { RoundedCount, WholeRecords };

// Whole records in order: record firstRecordNumber + i is
// bytes.substr(i * recordLength, recordLength). The view lasts until the
// next call on the scanner.
struct RecordBlock {
  std::int32_t firstRecordNumber = 1;
  std::int32_t recordCount = 0;
  int recordLength = 0;
  std::string_view bytes;  // recordCount * recordLength bytes

  std::string_view Record(std::int32_t index) const {
    return bytes.substr(static_cast<std::size_t>(index) * static_cast<std::size_t>(recordLength),
                        static_cast<std::size_t>(recordLength));
  }
};

class RecordScanner {
 public:
  // About 256 KB a read, always whole records. The first reads are
  // smaller (16 KB, doubling), so a scan that stops early, at a search's
  // match limit, reads and touches little more than it looked at.
  static constexpr std::size_t BlockBytes = 256 * 1024;
  static constexpr std::size_t FirstBlockBytes = 16 * 1024;

  // Opens "<base>.DSK" or "<base>.FIL" for reading, by the rules of every
  // catalogue file (no symbolic link, only an ordinary file).
  RecordScanner(std::string_view base, CatalogFile file, RecordsToScan records = RecordsToScan::RoundedCount);
  ~RecordScanner();
  RecordScanner(const RecordScanner&) = delete;
  RecordScanner& operator=(const RecordScanner&) = delete;

  // False when the file could not be opened; error() says why.
  bool IsOpen() const;
  // True once a read has failed; error() says why. A failed scanner gives
  // no more records.
  bool Failed() const { return failed_; }
  const std::string& error() const { return error_; }

  int RecordLength() const { return recordLength_; }
  // The length at the open, and the records a scan of it gives.
  std::int64_t LengthBytes() const { return lengthBytes_; }
  std::int32_t RecordTotal() const { return recordTotal_; }

  // The next block of records; false at the end of the records or on a
  // failure (tell them apart with Failed()).
  bool NextBlock(RecordBlock& block);
  // The next single record, for callers that pull one at a time; the view
  // lasts until the next call. Reads by blocks underneath.
  bool Next(std::int32_t& recordNumber, std::string_view& record);
  // Makes recordNumber (from 1) the record the next Next() gives, for a
  // reader that takes runs of records out of order (a disk's file records
  // lie wherever the disk was saved). A record of the block already read
  // comes from it without a new read; a number past the end ends the
  // records. Views handed out earlier stay valid until the next read.
  void SeekRecord(std::int32_t recordNumber);
  // visit(recordNumber, record) for records first..last in order, cut to
  // the records the file holds (so to 1..RecordTotal(), by the rules above
  // for a partial last record and for a file that shrinks meanwhile). The
  // one way to read a run of records, such as a disk's file records: a run
  // that starts in the block already read costs no read. False on a read
  // failure (error() says why); the records before it stay visited.
  template <typename Visit>
  bool ReadRange(std::int64_t first, std::int64_t last, Visit&& visit) {
    if (!opened_ || failed_) return false;
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, recordTotal_);
    if (first > last) return true;
    SeekRecord(static_cast<std::int32_t>(first));
    std::int32_t number = 0;
    std::string_view record;
    while (number < last && Next(number, record)) visit(number, record);
    return !failed_;
  }

 private:
  std::int32_t Count(std::int64_t lengthBytes) const;

  std::unique_ptr<OpenFile> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferBytes_ = 0;
  std::size_t blockBytes_ = 0;  // the next read's size, growing to bufferBytes_
  int recordLength_ = 0;
  bool wholeOnly_ = false;
  std::int64_t lengthBytes_ = 0;
  std::int32_t recordTotal_ = 0;
  std::int32_t nextIndex_ = 0;  // 0-based index of the next record to read
  bool opened_ = false;
  bool failed_ = false;
  std::string error_;
  RecordBlock pending_;  // what Next() hands out from
  std::int32_t pendingIndex_ = 0;
};

// How a scan ended. Stopped: the visitor returned false.
enum class ScanOutcome { Finished, Stopped, Failed };

struct [[nodiscard]] ScanResult {
  ScanOutcome end = ScanOutcome::Failed;
  std::int32_t recordsVisited = 0;
  std::string error;  // file name and reason when Failed
  bool ok() const { return end != ScanOutcome::Failed; }
};

// Calls visit(recordNumber, recordBytes) for every record in order until
// it returns false. A failure to open or to read comes back in the result;
// records visited before a read failure stay visited.
template <typename Visit>
ScanResult ScanRecords(std::string_view base, CatalogFile file, Visit&& visit,
                       RecordsToScan records = RecordsToScan::RoundedCount) {
  RecordScanner scanner(base, file, records);
  ScanResult result;
  if (!scanner.IsOpen()) {
    result.error = scanner.error();
    return result;
  }
  RecordBlock block;
  while (scanner.NextBlock(block)) {
    for (std::int32_t i = 0; i < block.recordCount; ++i) {
      ++result.recordsVisited;
      if (!visit(block.firstRecordNumber + i, block.Record(i))) {
        result.end = ScanOutcome::Stopped;
        return result;
      }
    }
  }
  if (scanner.Failed()) {
    result.error = scanner.error();
    return result;
  }
  result.end = ScanOutcome::Finished;
  return result;
}

}  // namespace calvo
