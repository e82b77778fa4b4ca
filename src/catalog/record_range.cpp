/*
 * Reads one run of records at its place in the file, after cutting the run to the record total
 * fixed at the open, and hands it out as a view into the reader's own buffer.
 */
#include "catalog/record_range.h"

#include <algorithm>

#include "catalog/catalog_files.h"
#include "catalog/open_catalog_file.h"

RecordRangeReader::RecordRangeReader(std::string_view base, CatalogFile file)
    : file_(std::make_unique<OpenFile>(CatalogFileName(base, file), false)),
      recordLength_(RecordLengthOf(file)) {
  if (!file_->IsOpen() || !file_->Length(lengthBytes_)) {
    error_ = file_->error();
    return;
  }
  opened_ = true;
  recordTotal_ = RoundedRecordCount(lengthBytes_, recordLength_);
}

RecordRangeReader::~RecordRangeReader() = default;

// With 100-byte records and a file of 260 bytes the total is 3. Read(2, 9) becomes 2 to 3, starts
// at byte 100, asks for 160 bytes instead of 200 and pads the last 40 with blanks.
bool RecordRangeReader::Read(std::int64_t first, std::int64_t last, RecordBlock& block) {
  block = RecordBlock{};
  block.recordLength = recordLength_;
  if (!opened_) return false;
  first = std::max<std::int64_t>(first, 1);
  last = std::min<std::int64_t>(last, recordTotal_);
  if (first > last) return true;
  const auto length = static_cast<std::int64_t>(recordLength_);
  const std::int64_t offset = (first - 1) * length;
  const std::int64_t full = (last - first + 1) * length;
  // The last record may be partial: read only what the file had at the open.
  std::int64_t wanted = std::min(full, lengthBytes_ - offset);
  if (!file_->ReadAt(offset, static_cast<std::size_t>(wanted), buffer_)) {
    error_ = file_->error();
    return false;
  }
  // A file that shrank since the open: its records end where its bytes end.
  std::int64_t records = std::min<std::int64_t>(
      last - first + 1,
      RoundedRecordCount(offset + static_cast<std::int64_t>(buffer_.size()), recordLength_) - (first - 1));
  // Nothing of the run is left, which counts as an empty block, not a failure.
  if (records <= 0) return true;
  buffer_.resize(static_cast<std::size_t>(records * length), ' ');
  block.firstRecordNumber = static_cast<std::int32_t>(first);
  block.recordCount = static_cast<std::int32_t>(records);
  block.bytes = buffer_;
  return true;
}
