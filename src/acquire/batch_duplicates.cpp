/*
 * Finds out whether a disk about to be added matches one the catalogue holds or one added earlier
 * in the run. Load turns the valid disk records into a list, and FindSame goes through it,
 * comparing three record fields first and the file lines only when those agree. Load has to come
 * first, as it empties the list and sets the base that later line reads use.
 */
#include "acquire/batch_duplicates.h"

#include <algorithm>

#include "catalog/catalog_files.h"

namespace calvo {

namespace {

bool SameValues(const DiskRecord& a, const DiskRecord& b) {
  using namespace DiskRecordOffset;
  // Both sides go through FitField at the field's width, so a fresh value and one unpacked from a
  // fixed-width record compare in the same form.
  return FitField(a.DiskType, DiskType.width) == FitField(b.DiskType, DiskType.width) &&
         FitField(a.FreeSpace, FreeSpace.width) == FitField(b.FreeSpace, FreeSpace.width) &&
         FitField(a.DiskName, DiskName.width) == FitField(b.DiskName, DiskName.width);
}

}  // namespace

bool KnownDisks::Load(const std::string& base, std::string& error) {
  base_ = base;
  disks_.clear();
  if (!DatabaseExists(base)) return true;
  const CatalogRead<std::int64_t> length = CatalogFileLength(base, CatalogFile::Disks);
  if (!length.ok()) {
    error = length.error;
    return false;
  }
  const std::int32_t count = RoundedRecordCount(length.value, DiskRecordLength);
  if (count < 1) return true;
  const CatalogRead<std::vector<std::string>> texts = ReadRecordTexts(base, CatalogFile::Disks, 1, count);
  if (!texts.ok()) {
    error = texts.error;
    return false;
  }
  for (std::size_t i = 0; i < texts.value.size(); ++i) {
    DiskRecord record = UnpackDiskRecord(texts.value[i]);
    // Record numbers start at 1, so index 0 is checked as record 1. An invalid record is left out
    // and never matches.
    if (!IsValidDiskRecord(record, static_cast<std::int32_t>(i + 1))) continue;
    disks_.push_back(Known{std::move(record), false, {}});
  }
  return true;
}

bool KnownDisks::SameLines(const Known& known, std::span<const std::string> lines) const {
  auto fitted = [](const std::string& line) { return FitField(line, FileRecordOffset::FileEntry.width); };
  if (known.linesInMemory) {
    return std::equal(known.lines.begin(), known.lines.end(), lines.begin(), lines.end(),
                      [&](const std::string& a, const std::string& b) { return fitted(a) == fitted(b); });
  }
  const auto [first, last] = ClaimedFileRange(known.record);
  if (last < first) return lines.empty();
  // Both ends count: records 5 to 7 hold three lines. A different number of lines settles it
  // without reading the file records.
  if (last - first + 1 != static_cast<std::int64_t>(lines.size())) return false;
  const CatalogRead<std::vector<std::string>> texts =
      ReadRecordTexts(base_, CatalogFile::Files, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
  if (!texts.ok() || texts.value.size() != lines.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (UnpackFileRecord(texts.value[i]).FileEntry != fitted(lines[i])) return false;
  }
  return true;
}

std::optional<std::string> KnownDisks::FindSame(const DiskRecord& values, std::span<const std::string> lines) const {
  for (const Known& known : disks_) {
    if (SameValues(known.record, values) && SameLines(known, lines)) {
      return known.record.DiskNo;
    }
  }
  return std::nullopt;
}

void KnownDisks::Add(const DiskRecord& saved, std::vector<std::string> unsavedLines) {
  // With no file range there is nothing to read back, so the empty list in memory stands for the
  // disk's lines.
  const bool inMemory = !unsavedLines.empty() || LeadingNumber(saved.FirstFile) < 1;
  disks_.push_back(Known{saved, inMemory, std::move(unsavedLines)});
}

void KnownDisks::Renumber(std::span<const std::string> diskNos) {
  const std::size_t count = std::min(diskNos.size(), disks_.size());
  // Both lists are matched from their ends: with 10 disks and 3 numbers, indexes 7 to 9 are
  // renumbered.
  const std::size_t first = disks_.size() - count;
  for (std::size_t i = 0; i < count; ++i) disks_[first + i].record.DiskNo = diskNos[diskNos.size() - count + i];
}

}  // namespace calvo
