/*
 * Turns disk and file records into fixed-width text and back, formats the stored line for a
 * directory entry, and decides whether a record is catalogued, removed or a gap. Packing starts
 * from a blank record and lays the fields over it; unpacking cuts them out again with their
 * padding. Scans that hold a record as raw text take views of single fields instead, and both
 * routes end in the same helpers for numbers and the removal mark. No state is kept between calls.
 */
#include "catalog/records.h"

#include <algorithm>

namespace calvo {

namespace {

// FitField returns exactly span.width bytes, so the replace leaves the record's length alone and
// later fields stay at their offsets.
void PutField(std::string& record, FieldSpan span, std::string_view value) {
  record.replace(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.width),
                 FitField(value, span.width));
}

}  // namespace

std::string_view RecordField(std::string_view record, FieldSpan span) {
  auto offset = static_cast<std::size_t>(span.offset);
  // substr throws when the offset is past the end, so a record too short to reach the field gives
  // an empty view. One that ends inside the field gives the part it has, unpadded. The view points
  // into the caller's bytes and must not outlive them.
  if (offset >= record.size()) return {};
  return record.substr(offset, static_cast<std::size_t>(span.width));
}

std::string_view TrimmedBlanks(std::string_view text) {
  // Plain loops: the searches and listings trim a field of every record.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string FitField(std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

std::string FieldOf(std::string_view record, FieldSpan span) {
  // Unlike RecordField, the result is an owned string of full width: everything from the offset on
  // goes to FitField, which cuts or pads it.
  std::size_t offset = static_cast<std::size_t>(span.offset);
  std::string_view present = offset < record.size() ? record.substr(offset) : std::string_view{};
  return FitField(present, span.width);
}

std::string PackDiskRecord(const DiskRecord& record) {
  std::string bytes(DiskRecordLength, ' ');
  PutField(bytes, DiskRecordOffset::DiskNo, record.DiskNo);
  PutField(bytes, DiskRecordOffset::DiskName, record.DiskName);
  PutField(bytes, DiskRecordOffset::Description, record.Description);
  PutField(bytes, DiskRecordOffset::DiskType, record.DiskType);
  PutField(bytes, DiskRecordOffset::FreeSpace, record.FreeSpace);
  PutField(bytes, DiskRecordOffset::SetPart, record.SetPart);
  PutField(bytes, DiskRecordOffset::SetTotal, record.SetTotal);
  PutField(bytes, DiskRecordOffset::FirstFile, record.FirstFile);
  PutField(bytes, DiskRecordOffset::LastFile, record.LastFile);
  return bytes;
}

std::string PackFileRecord(const FileRecord& record) {
  std::string bytes(FileRecordLength, ' ');
  PutField(bytes, FileRecordOffset::FileEntry, record.FileEntry);
  PutField(bytes, FileRecordOffset::FileDiskNo, record.FileDiskNo);
  return bytes;
}

DiskRecord UnpackDiskRecord(std::string_view bytes) {
  // The initialisers go by position, so they must stay in the order in which DiskRecord declares
  // its members.
  return DiskRecord{FieldOf(bytes, DiskRecordOffset::DiskNo),    FieldOf(bytes, DiskRecordOffset::DiskName),
                    FieldOf(bytes, DiskRecordOffset::Description), FieldOf(bytes, DiskRecordOffset::DiskType),
                    FieldOf(bytes, DiskRecordOffset::FreeSpace), FieldOf(bytes, DiskRecordOffset::SetPart),
                    FieldOf(bytes, DiskRecordOffset::SetTotal),  FieldOf(bytes, DiskRecordOffset::FirstFile),
                    FieldOf(bytes, DiskRecordOffset::LastFile)};
}

FileRecord UnpackFileRecord(std::string_view bytes) {
  return FileRecord{FieldOf(bytes, FileRecordOffset::FileEntry), FieldOf(bytes, FileRecordOffset::FileDiskNo)};
}

std::string NumberText(std::int64_t n) {
  return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}

std::string DiskNumberText(std::int64_t n) {
  std::string digits(TrimmedBlanks(NumberText(n)));
  // With six or more digits 5 - digits.size() would wrap around and replace would throw. Shorter
  // numbers go over the right end: 407 has three digits, lands at position 2 and gives "00407".
  if (digits.size() >= 5) return digits;
  std::string text = "00000";
  text.replace(5 - digits.size(), digits.size(), digits);
  return text;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::int64_t LeadingNumber(std::string_view text) {
  // Large enough for any field, small enough never to overflow.
  constexpr std::int64_t Ceiling = 1'000'000'000'000'000;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  // Blanks are skipped before every digit test, also between the sign and the first digit, so "-
  // 5" reads as -5.
  for (skipBlanks(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skipBlanks()) {
    // Once value reaches Ceiling, further digits are consumed but not added. Below it, value * 10
    // + 9 stays under 10^16, well within 64 bits.
    if (value < Ceiling) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

std::string AttributeLetters(std::uint8_t attributes) {
  // Successive subtraction, largest weight first, as the byte has always
  // been read; for values below 64 it is the same as testing bits 5 to 0.
  static constexpr struct {
    unsigned weight;
    char letter;
  } Letters[] = {{32, 'A'}, {16, 'D'}, {8, 'V'}, {4, 'S'}, {2, 'H'}};
  // 33 gives 'A' and leaves 1, which becomes 'P': "A    P". From 64 up the result differs from a
  // bit test: 64 leaves 32, 16, 8, 4 and 2 in turn, giving "ADVSH ".
  unsigned rest = attributes;
  std::string letters;
  for (const auto& l : Letters) {
    bool present = rest >= l.weight;
    if (present) rest -= l.weight;
    letters += present ? l.letter : ' ';
  }
  letters += rest == 1 ? 'P' : ' ';
  return letters;
}

namespace {

// Writes value's decimal digits ending just before 'end'; gives where they
// start. At least 'width' digits, zeros in front.
char* DigitsBefore(char* end, std::uint32_t value, int width = 1) {
  // The width test keeps the loop going after value has run out, which pads with zeros and makes a
  // plain 0 print as "0".
  for (int written = 0; written < width || value != 0; ++written) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

// The remainder keeps the output to two characters, so nothing before 'at' is overwritten.
void TwoDigitsAt(char* at, unsigned value) { DigitsBefore(at + 2, value % 100, 2); }

}  // namespace

void WriteFileLine(FileLineBuffer& line, std::string_view name, std::uint32_t size,
                   std::uint16_t fatDate, std::uint16_t fatTime, std::uint8_t attributes) {
  // Columns (0-based): name 0-24 with the size ending at 24 behind a blank,
  // " Bytes   " 25-33, mm-dd-yyyy 34-43, five blanks, hh:mm:ss 49-56, two
  // blanks, [ADVSHP] 59-66.
  std::fill(line.begin(), line.end(), ' ');
  // The name goes in first because the size is written over the same columns. A 32-bit size has at
  // most ten digits, so it starts no further left than column 15 with its blank at 14, clear of a
  // 12-character name.
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 25), line.begin());
  char* sizeStart = DigitsBefore(line.data() + 25, size);
  sizeStart[-1] = ' ';  // the blank NumberText puts before a number
  std::copy_n(" Bytes   ", 9, line.data() + 25);
  char* date = line.data() + FileLineOffset::DateStart;
  // The FAT date holds the day in bits 0-4, the month in bits 5-8 and the years since 1980 above
  // them: 0x586F gives 03-15-2024. The year ends at 2107, so it stays four digits and leaves the
  // second dash alone.
  TwoDigitsAt(date, (fatDate >> 5) & 15u);
  date[2] = '-';
  TwoDigitsAt(date + 3, fatDate & 31u);
  date[5] = '-';
  DigitsBefore(date + FileLineOffset::DateWidth, 1980u + (fatDate >> 9u));
  char* time = line.data() + FileLineOffset::TimeStart;
  TwoDigitsAt(time, fatTime >> 11);
  time[2] = ':';
  TwoDigitsAt(time + 3, (fatTime >> 5) & 63u);
  time[5] = ':';
  // FAT time counts seconds in steps of two, so a stored 29 shows as 58.
  TwoDigitsAt(time + 6, (fatTime & 31u) * 2u);
  char* letters = line.data() + FileLineOffset::LettersStart;
  letters[-1] = '[';
  const std::string set = AttributeLetters(attributes);
  std::copy_n(set.begin(), FileLineOffset::LettersWidth, letters);
  letters[FileLineOffset::LettersWidth] = ']';
  // These must come after the size and " Bytes   ", since they replace the last four size columns
  // and the word itself. When both bits are set the label is written last and wins.
  if (set[1] == 'D') std::copy_n("     <DIR>", 10, line.data() + 21);
  if (set[2] == 'V') std::copy_n("Disk Label", 10, line.data() + 21);
}

std::string FileLine(std::string_view name, std::uint32_t size, std::uint16_t fatDate,
                     std::uint16_t fatTime, std::uint8_t attributes) {
  // Left uninitialised on purpose of speed or not, the buffer is complete on return, because
  // WriteFileLine first fills every column with blanks.
  FileLineBuffer line;
  WriteFileLine(line, name, size, fatDate, fatTime, attributes);
  return std::string(line.data(), line.size());
}

bool IsArchiveMemberLine(std::string_view line) {
  // A line too short to have the column yields an empty view, which does not equal the mark, so
  // the answer is false.
  return RecordField(line, ArchiveMemberColumn) == std::string_view(&ArchiveMemberMark, 1);
}

void MarkArchiveMember(FileLineBuffer& line) {
  line[static_cast<std::size_t>(ArchiveMemberColumn.offset)] = ArchiveMemberMark;
}

DiskRecord RemovedDiskRecord(std::string_view diskNo) {
  DiskRecord removed;
  removed.DiskNo = FitField(diskNo, DiskRecordOffset::DiskNo.width);
  removed.DiskName = "DELETED";
  // The round trip through the packed form pads the fields to full width, so the result looks like
  // a record read from the file.
  return UnpackDiskRecord(PackDiskRecord(removed));
}

FileRecord RemovedFileRecord() { return UnpackFileRecord(PackFileRecord(FileRecord{"DELETED", ""})); }

namespace {
constexpr std::string_view RemovedMark = "DELETED";
}  // namespace

bool ContainsDeleted(std::string_view text) { return text.find(RemovedMark) != std::string_view::npos; }

bool TrimmedEqualsDeleted(std::string_view text) {
  // The same as comparing TrimmedBlanks(text), without trimming the
  // padding of every name that is not the mark: most fail at the first byte.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // After this test only blanks may follow the mark: "DELETED  " passes, "DELETED X" does not.
  if (!text.starts_with(RemovedMark)) return false;
  return text.substr(RemovedMark.size()).find_first_not_of(' ') == std::string_view::npos;
}

bool FirstSevenAreDeleted(std::string_view text) { return text.starts_with(RemovedMark); }

bool IsRemovedDiskRecord(const DiskRecord& record) { return TrimmedEqualsDeleted(record.DiskName); }

// Looser than FileEntryIsDeleted: an entry line for DELETED.TXT counts as removed here, but not
// there, where the whole trimmed entry must be the mark.
bool IsRemovedFileRecord(const FileRecord& record) { return ContainsDeleted(record.FileEntry); }

namespace {

// The rule "a record holds its own number", on the DiskNo field.
bool IsOwnNumber(std::string_view diskNo, std::int64_t recordNumber) { return LeadingNumber(diskNo) == recordNumber; }

}  // namespace

bool IsValidDiskRecord(const DiskRecord& record, std::int32_t recordNumber) {
  // A blank DiskNo reads as 0, so a blank record fails for any record number from 1 up.
  return IsOwnNumber(record.DiskNo, recordNumber) && !IsRemovedDiskRecord(record);
}

bool HoldsOwnNumber(std::string_view diskRecord, std::int64_t recordNumber) {
  return IsOwnNumber(RecordField(diskRecord, DiskRecordOffset::DiskNo), recordNumber);
}

bool DiskNameIsDeleted(std::string_view diskRecord) {
  return TrimmedEqualsDeleted(RecordField(diskRecord, DiskRecordOffset::DiskName));
}

bool FileEntryIsDeleted(std::string_view fileRecord) {
  return TrimmedEqualsDeleted(RecordField(fileRecord, FileRecordOffset::FileEntry));
}

bool IsCataloguedDisk(std::string_view diskRecord, std::int64_t recordNumber) {
  return HoldsOwnNumber(diskRecord, recordNumber) && !DiskNameIsDeleted(diskRecord);
}

namespace {

ClaimedFiles ClaimOf(std::string_view firstFile, std::string_view lastFile) {
  const std::int64_t first = LeadingNumber(firstFile);
  // A blank FirstFile reads as 0 and ends here with the default range 1..0, over which a loop from
  // first to last does nothing. " 12" and " 15" give 12..15.
  if (first < 1) return {};
  return {first, LeadingNumber(lastFile)};
}

}  // namespace

ClaimedFiles ClaimedFileRange(std::string_view diskRecord) {
  return ClaimOf(RecordField(diskRecord, DiskRecordOffset::FirstFile),
                 RecordField(diskRecord, DiskRecordOffset::LastFile));
}

ClaimedFiles ClaimedFileRange(const DiskRecord& disk) { return ClaimOf(disk.FirstFile, disk.LastFile); }

}  // namespace calvo
