#include "find/find_files.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "catalog/catalogued_disks.h"
#include "catalog/record_scanner.h"
#include "catalog/file_line.h"
#include "catalog/record_layout.h"
#include "catalog/removal_rules.h"
#include "export/file_line_fields.h"
#include "text/ascii_case.h"

namespace calvo {

namespace {

using FileLineOffset::NameWidth, FileLineOffset::LettersStart, FileLineOffset::VolumeColumn;
// The figures of the date, mm-dd-yyyy.
constexpr std::size_t MonthAt = FileLineOffset::DateStart, DayAt = MonthAt + 3, YearAt = MonthAt + 6;

std::string_view NameOf(std::string_view line) {
  std::size_t end = std::min(line.size(), NameWidth);
  while (end > 0 && line[end - 1] == ' ') --end;
  return line.substr(0, end);
}

// The digits at line[at..at+width) as a number; false when one is not a digit.
bool NumberAt(std::string_view line, std::size_t at, std::size_t width, std::uint64_t& n) {
  if (at + width > line.size()) return false;
  n = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(line[i] - '0');
  }
  return true;
}

bool DateIn(std::string_view line, const FindRange& range) {
  std::uint64_t month = 0, day = 0, year = 0;
  if (!NumberAt(line, MonthAt, 2, month) || !NumberAt(line, DayAt, 2, day) || !NumberAt(line, YearAt, 4, year))
    return false;
  return range.Holds(year * 10000 + month * 100 + day);
}

bool SizeIn(std::string_view line, const FindRange& range) {
  std::string_view digits = SplitFileLine(line).size;
  std::uint64_t size = 0;
  return !digits.empty() && NumberAt(digits, 0, digits.size(), size) && range.Holds(size);
}

bool HasLetters(std::string_view line, std::string_view wanted) {
  for (char letter : wanted) {
    std::size_t at = LettersStart + AttributeLetterOrder.find(letter);
    if (at >= line.size() || line[at] != letter) return false;
  }
  return true;
}

// The catalogued disks the query's disk range takes, by number.
class DiskTable {
 public:
  ScanResult Read(std::string_view base, const FindQuery& query) {
    CataloguedDisks::Keep keep;
    if (query.disk) keep = [&](std::int32_t n) { return query.disk->Holds(static_cast<std::uint64_t>(n)); };
    ScanResult scan = disks_.Read(base, keep);
    slots_.assign(static_cast<std::size_t>(HighestDiskNumber) + 1, -1);
    for (std::size_t i = 0; i < disks_.disks().size(); ++i)
      slots_[static_cast<std::size_t>(disks_.disks()[i].number)] = static_cast<std::int32_t>(i);
    return scan;
  }
  // The record of the disk whose file record recordNumber is, by its
  // FileDiskNo; empty when that disk is not taken or the record is not
  // in its range (left by an earlier save of the number).
  std::string_view Owner(std::string_view fileDiskNo, std::int32_t recordNumber, std::int32_t& number) const {
    std::int64_t n = LeadingNumber(fileDiskNo);
    if (n < 1 || n > HighestDiskNumber || slots_[static_cast<std::size_t>(n)] < 0) return {};
    const CataloguedDisk& disk = disks_.disks()[static_cast<std::size_t>(slots_[static_cast<std::size_t>(n)])];
    if (recordNumber < disk.files.first || recordNumber > disk.files.last) return {};
    number = static_cast<std::int32_t>(n);
    return disks_.Record(disk);
  }

 private:
  CataloguedDisks disks_;
  std::vector<std::int32_t> slots_;  // index into disks_ by disk number; -1 for none
};

bool HoldsWord(std::string_view text, std::string_view word) {
  const std::string upper = UpperAscii(text);
  return upper.find(UpperAscii(word)) != std::string::npos;
}

// The filters on what the sidecar holds.
bool SumsTaken(const FindQuery& query, const FoundFile& file) {
  if (!query.crc32.empty() && (file.sums == nullptr || file.sums->crc32 != query.crc32)) return false;
  if (!query.sha1.empty() && (file.sums == nullptr || file.sums->sha1 != query.sha1)) return false;
  if (query.note.empty()) return true;
  if (file.disk.note == nullptr) return false;
  const DiskNote& n = *file.disk.note;
  for (const std::string* field : {&n.box, &n.shelf, &n.position, &n.condition, &n.label, &n.text})
    if (HoldsWord(*field, query.note)) return true;
  return false;
}

}  // namespace

bool FindFilter::Takes(std::string_view line) const {
  if (!pattern_.MayMatchLine(line, NameWidth) || !pattern_.Matches(NameOf(line))) return false;
  bool label = line.size() > VolumeColumn && line[VolumeColumn] == 'V';
  if (label && query_.attributes.find('V') == std::string::npos) return false;
  if (query_.members != ArchiveMembers::Both && IsArchiveMemberLine(line) != (query_.members == ArchiveMembers::Only))
    return false;
  if (!query_.attributes.empty() && !HasLetters(line, query_.attributes)) return false;
  if (query_.date && !DateIn(line, *query_.date)) return false;
  return !query_.size || SizeIn(line, *query_.size);
}

// The .FIL file is read once in record order, block by block; the
// pattern, the cheapest test that rejects most lines, comes first.
FindResult FindFiles(std::string_view base, const FindQuery& query,
                     const std::function<void(const FoundFile&)>& found) {
  FindResult result;
  DiskTable disks;
  ScanResult diskScan = disks.Read(base, query);
  if (!diskScan.ok()) {
    result.error = diskScan.error;
    return result;
  }
  RecordScanner files(base, CatalogFile::Files);
  if (!files.IsOpen()) {
    result.error = files.error();
    return result;
  }
  FindFilter filter(query);
  const std::optional<DosWildcard> archivePattern =
      query.archive ? std::optional<DosWildcard>(*query.archive) : std::nullopt;
  MemberArchive archives;  // every line goes through it, in record order
  // The sidecar gives paths, hashes and notes; one that cannot be read
  // gives none.
  const CatalogRead<CatalogSums> sums = ReadCatalogSums(base);
  FoundFile file;
  RecordBlock block;
  while (files.NextBlock(block)) {
    for (std::int32_t i = 0; i < block.recordCount; ++i) {
      std::string_view record = block.Record(i);
      file.fileEntry = record.substr(0, FileLineLength);  // a block's records are whole
      file.archive = archives.Next(file.fileEntry);
      if (archivePattern && (file.archive.empty() || !archivePattern->Matches(file.archive))) continue;
      if (!filter.Takes(file.fileEntry) || FileEntryIsDeleted(file.fileEntry)) continue;
      std::int32_t number = 0;
      const std::string_view diskRecord =
          disks.Owner(RecordField(record, FileRecordOffset::FileDiskNo), block.firstRecordNumber + i, number);
      if (diskRecord.empty()) continue;
      // The lines of one disk mostly follow each other: what the sidecar
      // holds of the disk is looked up once for them.
      if (diskRecord.data() != file.disk.record.data()) file.disk = DiskRowOf(number, diskRecord, &sums.value);
      file.sums = sums.value.FileOf(block.firstRecordNumber + i, file.fileEntry, number);
      if (!SumsTaken(query, file)) continue;
      file.member = IsArchiveMemberLine(file.fileEntry);
      found(file);
      ++result.found;
    }
  }
  result.ok = !files.Failed();
  if (!result.ok) result.error = files.error();
  return result;
}

}  // namespace calvo
