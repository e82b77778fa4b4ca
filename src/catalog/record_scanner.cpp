/*
 * Walks a catalogue file forward in blocks read into one reused buffer. NextBlock reads at
 * nextIndex_ and moves it past what it gave; Next hands out single records from the block kept in
 * pending_ and calls NextBlock when that runs out; SeekRecord moves either the place in that block
 * or the next read. A new read overwrites the buffer, so earlier views end with it.
 */
#include "catalog/record_scanner.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog_files.h"
#include "catalog/open_catalog_file.h"

namespace calvo {

RecordScanner::RecordScanner(std::string_view base, CatalogFile file, RecordsToScan records)
    : file_(std::make_unique<OpenFile>(CatalogFileName(base, file), false)),
      recordLength_(RecordLengthOf(file)),
      wholeOnly_(records == RecordsToScan::WholeRecords) {
  if (!file_->IsOpen()) {
    error_ = file_->error();
    return;
  }
  if (!file_->Length(lengthBytes_)) {
    error_ = file_->error();
    return;
  }
  opened_ = true;
  recordTotal_ = Count(lengthBytes_);
  std::size_t recordsPerBlock = BlockBytes / static_cast<std::size_t>(recordLength_);
  bufferBytes_ = recordsPerBlock * static_cast<std::size_t>(recordLength_);
  // A small file needs no more buffer than its own records.
  std::size_t needed = static_cast<std::size_t>(recordTotal_) * static_cast<std::size_t>(recordLength_);
  // As long as a record fits in BlockBytes, the buffer holds at least one, and blockBytes_ keeps
  // the same floor, so blockRecords in NextBlock is not 0.
  bufferBytes_ = std::min(bufferBytes_, std::max<std::size_t>(needed, static_cast<std::size_t>(recordLength_)));
  // Not cleared: every byte handed out is read first, and pages not yet
  // read into are never touched.
  buffer_.reset(new char[bufferBytes_]);
  blockBytes_ = std::min(bufferBytes_, std::max(FirstBlockBytes, static_cast<std::size_t>(recordLength_)));
  file_->AdviseSequential();
}

RecordScanner::~RecordScanner() = default;

std::int32_t RecordScanner::Count(std::int64_t lengthBytes) const {
  return wholeOnly_ ? WholeRecordCount(lengthBytes, recordLength_) : RoundedRecordCount(lengthBytes, recordLength_);
}

bool RecordScanner::IsOpen() const { return opened_; }

bool RecordScanner::NextBlock(RecordBlock& block) {
  if (!opened_ || failed_ || nextIndex_ >= recordTotal_) return false;
  const auto length = static_cast<std::int64_t>(recordLength_);
  const std::int64_t offset = nextIndex_ * length;
  const std::int64_t blockRecords = static_cast<std::int64_t>(blockBytes_) / length;
  // The size doubles for the next read; blockRecords rounds down, so a size that is no multiple of
  // the record length still gives whole records.
  blockBytes_ = std::min(bufferBytes_, 2 * blockBytes_);
  std::int64_t records = std::min<std::int64_t>(blockRecords, recordTotal_ - nextIndex_);
  // The last record may be a partial one: read only the bytes the file had.
  std::int64_t wanted = std::min(records * length, lengthBytes_ - offset);
  std::size_t got = 0;
  if (!file_->ReadInto(offset, buffer_.get(), static_cast<std::size_t>(wanted), got)) {
    error_ = file_->error();
    failed_ = true;
    return false;
  }
  if (static_cast<std::int64_t>(got) < wanted) {
    // The file shrank: its records end where its bytes now end.
    std::int32_t shrunkTotal = Count(offset + static_cast<std::int64_t>(got));
    // With 100-byte records, a read at offset 1000 that gets 230 bytes leaves a count of 12 for
    // 1230 bytes, so 2 records remain, and the lowered total ends the scan there for later calls
    // too.
    recordTotal_ = std::min(recordTotal_, shrunkTotal);
    records = std::max<std::int64_t>(0, recordTotal_ - nextIndex_);
    if (records == 0) return false;
  }
  const std::size_t full = static_cast<std::size_t>(records * length);
  if (got < full) std::memset(buffer_.get() + got, ' ', full - got);  // a partial last record
  block.firstRecordNumber = nextIndex_ + 1;
  block.recordCount = static_cast<std::int32_t>(records);
  block.recordLength = recordLength_;
  block.bytes = std::string_view(buffer_.get(), full);
  nextIndex_ += static_cast<std::int32_t>(records);
  return true;
}

bool RecordScanner::Next(std::int32_t& recordNumber, std::string_view& record) {
  if (pendingIndex_ >= pending_.recordCount) {
    pendingIndex_ = 0;
    // Emptied before the read, which reuses the buffer, so SeekRecord cannot match a block whose
    // bytes are gone.
    pending_ = RecordBlock{};
    if (!NextBlock(pending_)) return false;
  }
  recordNumber = pending_.firstRecordNumber + pendingIndex_;
  record = pending_.Record(pendingIndex_);
  ++pendingIndex_;
  return true;
}

void RecordScanner::SeekRecord(std::int32_t recordNumber) {
  const std::int32_t index = std::max<std::int32_t>(recordNumber, 1) - 1;
  const std::int32_t blockFirst = pending_.firstRecordNumber - 1;
  // If the block holds records 101 to 200, a seek to 150 gives index 149 and place 49. nextIndex_
  // is left alone, as it already points to record 201.
  if (pending_.recordCount > 0 && index >= blockFirst && index < blockFirst + pending_.recordCount) {
    pendingIndex_ = index - blockFirst;
    return;
  }
  pending_ = RecordBlock{};
  pendingIndex_ = 0;
  // Not checked against the total here: NextBlock finds an index past it and returns false.
  nextIndex_ = index;
}

}  // namespace calvo
